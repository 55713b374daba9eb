<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>quenth::AboutDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>正在读取设备数据... 请等待</source>
        <translation>Reading the instrument... please wait</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>quenth::Application</name>
    <message>
        <source>列出全部选项后退出</source>
        <translation>list every option and quit</translation>
    </message>
    <message>
        <source>显示版本后退出</source>
        <translation>show the version and quit</translation>
    </message>
    <message>
        <source>使用内置的模拟采集仪；给出 STORE 时读取该原始记录存储文件，否则读取演示存储</source>
        <translation>use the built-in simulated instrument; with STORE, read that raw record store file, else the demo store</translation>
    </message>
    <message>
        <source>本次运行使用的作业档案（GeoPackage 文件或 PostgreSQL 数据库），代替设置中的 [archive] url</source>
        <translation>the archive for this run (a GeoPackage file or a PostgreSQL database), in place of [archive] url in the settings</translation>
    </message>
    <message>
        <source>本次运行的工作文件夹（其下 tmp/ 和 nmea/），代替默认的工作文件夹</source>
        <translation>the working folder for this run (with tmp/ and nmea/ below it), in place of the default one</translation>
    </message>
    <message>
        <source>窗口显示后打印启动用时并退出（用于基准测试）</source>
        <translation>print the start-up time once the window shows, and quit (for benchmarks)</translation>
    </message>
    <message>
        <source>地图和 GIS 模块加载后打印用时并退出（用于基准测试）</source>
        <translation>print the time once the map and GIS module have loaded, and quit (for benchmarks)</translation>
    </message>
    <message>
        <source>用法：quenth [选项]</source>
        <translation>Usage: quenth [options]</translation>
    </message>
    <message>
        <source>测亩仪数据助手：读取采集仪，浏览、导出和归档测量记录。</source>
        <translation>Field measuring assistant: read the instrument, browse, export and archive measurement records.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>详见 man quenth。</source>
        <translation>See man quenth.</translation>
    </message>
    <message>
        <source>无法创建工作文件夹 %1</source>
        <translation>cannot create the working folder %1</translation>
    </message>
    <message>
        <source>警告：--archive 中的密码可被本机其他用户在进程列表中看到；请改用 ~/.pgpass 或 pg_service.conf（见 README“你的数据和密码”）。
</source>
        <translation>Warning: the password in --archive can be seen by other users of this computer in the process list; use ~/.pgpass or pg_service.conf instead (see the README, &quot;Your data and passwords&quot;).
</translation>
    </message>
    <message>
        <source>作业档案</source>
        <translation>archive</translation>
    </message>
</context>
<context>
    <name>quenth::ControlTable</name>
    <message>
        <source>操作</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>记录列表</source>
        <translation>Record list</translation>
    </message>
    <message>
        <source>记录导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>直线导航设置</source>
        <translation>Line navigation</translation>
    </message>
    <message>
        <source>记录图形</source>
        <translation>Record shape</translation>
    </message>
    <message>
        <source>记录数值</source>
        <translation>Record values</translation>
    </message>
    <message>
        <source>在线地图（需要连接网络）</source>
        <translation>Online map (needs a network connection)</translation>
    </message>
    <message>
        <source>读取采集仪数据</source>
        <translation>Read instrument</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>连接设备</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>面记录(A)</source>
        <translation>Areas(A)</translation>
    </message>
    <message>
        <source>线记录(L)</source>
        <translation>Lines(L)</translation>
    </message>
    <message>
        <source>点记录(P)</source>
        <translation>Points(P)</translation>
    </message>
    <message>
        <source>预览详细数据</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>导出到TXT</source>
        <translation>To TXT</translation>
    </message>
    <message>
        <source>导出到BMP</source>
        <translation>To BMP</translation>
    </message>
    <message>
        <source>导出到GPX</source>
        <translation>To GPX</translation>
    </message>
    <message>
        <source>导出到CAD</source>
        <translation>To CAD</translation>
    </message>
    <message>
        <source>导出所有点到文件</source>
        <translation>All points to file</translation>
    </message>
    <message>
        <source>新建航点</source>
        <translation>New waypoint</translation>
    </message>
    <message>
        <source>删除航点</source>
        <translation>Delete waypoint</translation>
    </message>
    <message>
        <source>长:</source>
        <translation>L:</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>宽:</source>
        <translation>W:</translation>
    </message>
    <message>
        <source>面积:</source>
        <translation>Area:</translation>
    </message>
    <message>
        <source>平方米</source>
        <translation>m²</translation>
    </message>
    <message>
        <source>亩</source>
        <translation>mu</translation>
    </message>
    <message>
        <source>大亩</source>
        <translation>big mu</translation>
    </message>
    <message>
        <source>公顷</source>
        <translation>ha</translation>
    </message>
    <message>
        <source>周长:</source>
        <translation>Perim.:</translation>
    </message>
    <message>
        <source>坡度:</source>
        <translation>Slope:</translation>
    </message>
    <message>
        <source>度</source>
        <translation>°</translation>
    </message>
    <message>
        <source>单位:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>单价:</source>
        <translation>Price:</translation>
    </message>
    <message>
        <source>元/单位</source>
        <translation>yuan/unit</translation>
    </message>
    <message>
        <source>总价:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>元</source>
        <translation>yuan</translation>
    </message>
    <message>
        <source>经度:</source>
        <translation>Lon.:</translation>
    </message>
    <message>
        <source>纬度:</source>
        <translation>Lat.:</translation>
    </message>
    <message>
        <source>海拔:</source>
        <translation>Alt.:</translation>
    </message>
    <message>
        <source>长度:</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>经度：</source>
        <translation>Longitude:</translation>
    </message>
    <message>
        <source>纬度：</source>
        <translation>Latitude:</translation>
    </message>
    <message>
        <source>切换中心点</source>
        <translation>Switch centre</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>高精度卫星数据采集仪v8.2(Z7Q特殊版)</source>
        <translation>High-precision GNSS instrument v8.2 (Z7Q special edition)</translation>
    </message>
</context>
<context>
    <name>quenth::DialogArea</name>
    <message>
        <source>地图加载中…</source>
        <translation>Loading the map…</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>关于 Quenth_Proj(&amp;A)...</source>
        <translation>About Quenth_Proj(&amp;A)...</translation>
    </message>
</context>
<context>
    <name>quenth::GuiModule</name>
    <message>
        <source>无法加载程序的模块 %1（它没有给出地图和 GIS 部分）。</source>
        <translation>Cannot load the program&apos;s module %1 (it did not provide the map and GIS part).</translation>
    </message>
</context>
<context>
    <name>quenth::GuiModuleImpl</name>
    <message>
        <source>档案：未启用</source>
        <translation>Archive: off</translation>
    </message>
    <message>
        <source>档案：%1</source>
        <translation>Archive: %1</translation>
    </message>
    <message>
        <source>档案：%1（无法读取）</source>
        <translation>Archive: %1 (cannot be read)</translation>
    </message>
    <message>
        <source>档案：%1，%2 条记录</source>
        <translation>Archive: %1, %2 records</translation>
    </message>
    <message>
        <source>请先在记录列表中选择一条记录。</source>
        <translation>Select a record in the record list first.</translation>
    </message>
    <message>
        <source>%1 是点记录，没有面积或长度可检查。</source>
        <translation>%1 is a point record: it has no area or length to check.</translation>
    </message>
    <message>
        <source>%1 的点太少，无法检查。</source>
        <translation>%1 has too few points to check.</translation>
    </message>
    <message>
        <source>%1（%2）在 WGS84 椭球面上重新量算：</source>
        <translation>%1 (%2) measured again on the WGS84 ellipsoid:</translation>
    </message>
    <message>
        <source>长度：采集仪 %1 米，椭球面 %2 米，相差 %3</source>
        <translation>Length: instrument %1 m, ellipsoid %2 m, difference %3</translation>
    </message>
    <message>
        <source>面积：采集仪 %1 平方米，椭球面 -（边界自相交）</source>
        <translation>Area: instrument %1 m², ellipsoid - (the boundary crosses itself)</translation>
    </message>
    <message>
        <source>面积：采集仪 %1 平方米，椭球面 %2 平方米，相差 %3</source>
        <translation>Area: instrument %1 m², ellipsoid %2 m², difference %3</translation>
    </message>
    <message>
        <source>周长：采集仪 %1 米，椭球面 %2 米，相差 %3</source>
        <translation>Perimeter: instrument %1 m, ellipsoid %2 m, difference %3</translation>
    </message>
    <message>
        <source>未启用</source>
        <translation>off</translation>
    </message>
    <message>
        <source>未启用（%1）</source>
        <translation>off (%1)</translation>
    </message>
</context>
<context>
    <name>quenth::HelpWindow</name>
    <message>
        <source>使用说明</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>查找（Ctrl+F，回车或 F3 找下一处）</source>
        <translation>Find (Ctrl+F; Enter or F3 for the next match)</translation>
    </message>
    <message>
        <source>下一处</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>查找：</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>未找到“%1”</source>
        <translation>&quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>第 %1 / %2 处</source>
        <translation>Match %1 of %2</translation>
    </message>
</context>
<context>
    <name>quenth::JobProgress</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
</context>
<context>
    <name>quenth::MainSession</name>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
</context>
<context>
    <name>quenth::MainWindow</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>读取采集仪数据(&amp;R)</source>
        <translation>&amp;Read instrument</translation>
    </message>
    <message>
        <source>从采集仪读取全部记录</source>
        <translation>Read every record from the instrument</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>打开记录文件夹(&amp;O)…</source>
        <translation>&amp;Open record folder…</translation>
    </message>
    <message>
        <source>浏览以前读取的记录文件（A*.tmp、L*.tmp、P*.tmp）</source>
        <translation>Browse record files read before (A*.tmp, L*.tmp, P*.tmp)</translation>
    </message>
    <message>
        <source>导出到TXT…</source>
        <translation>Export to TXT…</translation>
    </message>
    <message>
        <source>把选中的记录文件另存为文本</source>
        <translation>Save the selected record file as text</translation>
    </message>
    <message>
        <source>导出到BMP…</source>
        <translation>Export to BMP…</translation>
    </message>
    <message>
        <source>把窗口的对话区保存为 BMP 截图</source>
        <translation>Save the window&apos;s dialog area as a BMP picture</translation>
    </message>
    <message>
        <source>导出到GPX…</source>
        <translation>Export to GPX…</translation>
    </message>
    <message>
        <source>把选中的记录转换为 GPX 文件</source>
        <translation>Convert the selected record to a GPX file</translation>
    </message>
    <message>
        <source>导出到DXF…</source>
        <translation>Export to DXF…</translation>
    </message>
    <message>
        <source>把选中的面记录导出为 CAD 图形</source>
        <translation>Export the selected area record as a CAD drawing</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>记录(&amp;R)</source>
        <translation>&amp;Records</translation>
    </message>
    <message>
        <source>面记录(&amp;A)</source>
        <translation>&amp;Area records</translation>
    </message>
    <message>
        <source>列出读取的面记录</source>
        <translation>List the area records read</translation>
    </message>
    <message>
        <source>线记录(&amp;L)</source>
        <translation>&amp;Line records</translation>
    </message>
    <message>
        <source>列出读取的线记录</source>
        <translation>List the line records read</translation>
    </message>
    <message>
        <source>点记录(&amp;P)</source>
        <translation>&amp;Point records</translation>
    </message>
    <message>
        <source>列出读取的点记录</source>
        <translation>List the point records read</translation>
    </message>
    <message>
        <source>新建航点(&amp;N)…</source>
        <translation>&amp;New waypoint…</translation>
    </message>
    <message>
        <source>在采集仪上新建一个航点</source>
        <translation>Make a new waypoint on the instrument</translation>
    </message>
    <message>
        <source>删除航点(&amp;D)</source>
        <translation>&amp;Delete waypoint</translation>
    </message>
    <message>
        <source>从采集仪删除选中的航点</source>
        <translation>Delete the selected waypoint from the instrument</translation>
    </message>
    <message>
        <source>记录详情(&amp;I)…</source>
        <translation>Record deta&amp;ils…</translation>
    </message>
    <message>
        <source>查看选中记录的全部数据</source>
        <translation>See all the data of the selected record</translation>
    </message>
    <message>
        <source>台账(&amp;L)</source>
        <translation>&amp;Ledger</translation>
    </message>
    <message>
        <source>按客户汇总(&amp;C)</source>
        <translation>Totals by &amp;customer</translation>
    </message>
    <message>
        <source>台账按客户汇总记录数、亩数、应收、已收和未收</source>
        <translation>The ledger&apos;s records, mu, due, paid and outstanding totalled by customer</translation>
    </message>
    <message>
        <source>按月份汇总(&amp;M)</source>
        <translation>Totals by &amp;month</translation>
    </message>
    <message>
        <source>台账按月份汇总</source>
        <translation>The ledger totalled by month</translation>
    </message>
    <message>
        <source>按作业类型汇总(&amp;W)</source>
        <translation>Totals by &amp;work type</translation>
    </message>
    <message>
        <source>台账按作业类型汇总</source>
        <translation>The ledger totalled by work type</translation>
    </message>
    <message>
        <source>结算单(&amp;S)…</source>
        <translation>&amp;Statement…</translation>
    </message>
    <message>
        <source>为台账中选中记录的客户（或筛选的客户）生成结算单 PDF</source>
        <translation>Make a statement PDF for the customer of the ledger&apos;s selected record (or the filtered customer)</translation>
    </message>
    <message>
        <source>总览地图(&amp;O)…</source>
        <translation>&amp;Overview map…</translation>
    </message>
    <message>
        <source>在一张地图上显示台账当前筛选的全部地块，按客户、收款或作业类型着色</source>
        <translation>Show every field of the ledger&apos;s current filter on one map, coloured by customer, payment or work type</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>修改程序的设置</source>
        <translation>Change the program&apos;s settings</translation>
    </message>
    <message>
        <source>检查面积(&amp;C)</source>
        <translation>&amp;Check area</translation>
    </message>
    <message>
        <source>在 WGS84 椭球面上重新量算选中记录的面积和周长</source>
        <translation>Measure the selected record&apos;s area and perimeter again on the WGS84 ellipsoid</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>使用说明(&amp;U)</source>
        <translation>&amp;User guide</translation>
    </message>
    <message>
        <source>显示程序的使用说明</source>
        <translation>Show the program&apos;s user guide</translation>
    </message>
    <message>
        <source>关于(&amp;A)…</source>
        <translation>&amp;About…</translation>
    </message>
    <message>
        <source>程序的版本和版权</source>
        <translation>The program&apos;s version and copyright</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出选中的记录或整个列表</source>
        <translation>Export the selected record or the whole list</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>台账</source>
        <translation>Ledger</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>显示工具栏(&amp;B)</source>
        <translation>Show tool&amp;bar</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>尚未读取</source>
        <translation>Not read yet</translation>
    </message>
    <message>
        <source>仪器：正在检查…</source>
        <translation>Instrument: checking…</translation>
    </message>
    <message>
        <source>档案：正在打开…</source>
        <translation>Archive: opening…</translation>
    </message>
    <message>
        <source>上次读取 %1：面 %2、线 %3、点 %4</source>
        <translation>Last read %1: %2 areas, %3 lines, %4 points</translation>
    </message>
    <message>
        <source>仪器：未连接</source>
        <translation>Instrument: not connected</translation>
    </message>
    <message>
        <source>用 USB 线连接采集仪，在采集仪上进入数据导出模式，再读取。</source>
        <translation>Connect the instrument with a USB cable, put it in data export mode, then read.</translation>
    </message>
    <message>
        <source>仪器：已连接</source>
        <translation>Instrument: connected</translation>
    </message>
    <message>
        <source>可以读取采集仪数据（F5）。</source>
        <translation>Ready to read the instrument (F5).</translation>
    </message>
    <message>
        <source>仪器：模拟仪器</source>
        <translation>Instrument: simulated</translation>
    </message>
    <message>
        <source>读取的是模拟仪器的记录，不是真实的采集仪。</source>
        <translation>Reading records of a simulated instrument, not a real one.</translation>
    </message>
    <message>
        <source>仪器：无权限</source>
        <translation>Instrument: no permission</translation>
    </message>
    <message>
        <source>采集仪已插上，但没有读写权限：安装程序的 udev 规则后重新插入采集仪（见使用说明）。</source>
        <translation>The instrument is plugged in but cannot be read or written: install the program&apos;s udev rule, then plug the instrument in again (see the user guide).</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>打开记录文件夹</source>
        <translation>Open record folder</translation>
    </message>
    <message>
        <source>%1 中没有记录文件（A*.tmp、L*.tmp、P*.tmp）。</source>
        <translation>%1 holds no record files (A*.tmp, L*.tmp, P*.tmp).</translation>
    </message>
    <message>
        <source>无法打开 %1。</source>
        <translation>Cannot open %1.</translation>
    </message>
    <message>
        <source>记录文件夹 %1：面 %2、线 %3、点 %4</source>
        <translation>Record folder %1: %2 areas, %3 lines, %4 points</translation>
    </message>
    <message>
        <source>把列表中的全部记录导出为一个 GIS 文件</source>
        <translation>Export every record of the list as one GIS file</translation>
    </message>
    <message>
        <source>把选中的记录导出为 GIS 文件</source>
        <translation>Export the selected record as a GIS file</translation>
    </message>
    <message>
        <source>把选中记录的测量报告保存为 PDF</source>
        <translation>Save the selected record&apos;s measurement report as PDF</translation>
    </message>
    <message>
        <source>预览并打印选中记录的测量报告</source>
        <translation>Preview and print the selected record&apos;s measurement report</translation>
    </message>
    <message>
        <source>打开作业档案的台账</source>
        <translation>Open the archive&apos;s ledger</translation>
    </message>
</context>
<context>
    <name>quenth::MapPage</name>
    <message>
        <source>选中记录可在线浏览</source>
        <translation>Select a record to see it on the online map</translation>
    </message>
    <message>
        <source>当前轨迹点无效</source>
        <translation>The current track points are not valid</translation>
    </message>
</context>
<context>
    <name>quenth::NewWaypointDialog</name>
    <message>
        <source>新建航点</source>
        <translation>New waypoint</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>输入经度:</source>
        <translation>Longitude:</translation>
    </message>
    <message>
        <source>输入纬度:</source>
        <translation>Latitude:</translation>
    </message>
    <message>
        <source>度</source>
        <translation>°</translation>
    </message>
    <message>
        <source>例如:     113.980986</source>
        <translation>e.g.:     113.980986</translation>
    </message>
    <message>
        <source>例如:     22.540691</source>
        <translation>e.g.:     22.540691</translation>
    </message>
</context>
<context>
    <name>quenth::ProgramAbout</name>
    <message>
        <source>（未能得知）</source>
        <translation>(unknown)</translation>
    </message>
    <message>
        <source>关于 %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>（不存在）</source>
        <translation> (not there)</translation>
    </message>
    <message>
        <source>&lt;p&gt;版本 %1&lt;/p&gt;</source>
        <translation>&lt;p&gt;Version %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;手持式 GNSS 测亩仪的电脑端程序：读取采集仪的记录，浏览、导出、打印，保存到地块档案，按亩计费、出结算单。&lt;/p&gt;</source>
        <translation>&lt;p&gt;The desktop program of the handheld GNSS field measuring instrument: read the instrument&apos;s records; browse, export and print them; keep them in the field archive; bill by the mu and make statements.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;版权所有 © 2026 Quenth 开发者。本程序为专有软件，保留所有权利。&lt;/p&gt;</source>
        <translation>&lt;p&gt;Copyright © 2026 the Quenth developers. This program is proprietary software; all rights reserved.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;地块档案：&lt;/b&gt;%1&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Field archive:&lt;/b&gt; %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;设置文件&lt;/b&gt;（依次读取，后者优先；“设置…”写入最后一个）：&lt;br&gt;%1&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Settings files&lt;/b&gt; (read in this order, a later one over an earlier; &quot;Settings…&quot; writes the last):&lt;br&gt;%1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;窗口状态：&lt;/b&gt;%1&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Window state:&lt;/b&gt; %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;运行库：&lt;/b&gt;Qt %1，GDAL %2，PROJ %3&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Libraries:&lt;/b&gt; Qt %1, GDAL %2, PROJ %3&lt;/p&gt;</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>quenth::QtPrompts</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>quenth::RecordDetailsDialog</name>
    <message>
        <source>详细数据显示</source>
        <translation>Record details</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
