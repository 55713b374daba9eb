<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>quenth::CommandLine</name>
    <message>
        <source>多余的参数“%1”</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>选项“%1”给出了两次</source>
        <translation>option &apos;%1&apos; given twice</translation>
    </message>
    <message>
        <source>选项“%1”需要一个值</source>
        <translation>option &apos;%1&apos; needs a value</translation>
    </message>
    <message>
        <source>选项“%1”不带值</source>
        <translation>option &apos;%1&apos; takes no value</translation>
    </message>
    <message>
        <source>未知的选项“%1”</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>quenth::Messages</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>无法连接设备！请先在设备端进入数据导出模式
</source>
        <translation>Cannot connect to the instrument! First put the instrument into data export mode.
</translation>
    </message>
    <message>
        <source>数据校验失败！！！</source>
        <translation>Data check failed!</translation>
    </message>
    <message>
        <source>从设备中读取记录成功！

请点击左侧记录列表中的单条记录进行查看</source>
        <translation>The records were read from the instrument.

Click a record in the list on the left to view it.</translation>
    </message>
    <message>
        <source>ERROR: Read fail!</source>
        <translation>ERROR: Read fail!</translation>
    </message>
    <message>
        <source>%1 打开失败！</source>
        <translation>Cannot open %1!</translation>
    </message>
    <message>
        <source>%1 新建失败！</source>
        <translation>Cannot create %1!</translation>
    </message>
    <message>
        <source>%1 新建POI失败！</source>
        <translation>Cannot create the point file of %1!</translation>
    </message>
    <message>
        <source>%1 新建All GPX FILE失败！</source>
        <translation>Cannot create the all-points GPX file after %1!</translation>
    </message>
    <message>
        <source>%1 新建All TXT失败！</source>
        <translation>Cannot create the all-points TXT file after %1!</translation>
    </message>
    <message>
        <source>输入的坐标无效，请重新输入！</source>
        <translation>The coordinates entered are not valid. Please enter them again.</translation>
    </message>
    <message>
        <source>请先选定想要操作的点记录</source>
        <translation>First select the point record to work on.</translation>
    </message>
    <message>
        <source>新建失败！</source>
        <translation>Could not create it!</translation>
    </message>
    <message>
        <source>删除失败！</source>
        <translation>Could not delete it!</translation>
    </message>
    <message>
        <source>数据已读取，但未能存入档案。
%1</source>
        <translation>The data was read, but could not be stored in the archive.
%1</translation>
    </message>
    <message>
        <source>数据已存入档案，但有记录无法量算：
%1</source>
        <translation>The data is stored in the archive, but some records cannot be measured:
%1</translation>
    </message>
    <message>
        <source>已导出：
%1</source>
        <translation>Exported:
%1</translation>
    </message>
    <message>
        <source>%1 导出失败！</source>
        <translation>Export of %1 failed!</translation>
    </message>
    <message>
        <source>设置文件中有无法读取的行，这些行未被使用，其余设置照常生效：
%1</source>
        <translation>Some lines of the settings files cannot be read. They are not used; the other settings apply as usual:
%1</translation>
    </message>
</context>
<context>
    <name>quenth::ModuleLibrary</name>
    <message>
        <source>无法加载程序的模块 %1（%2）。</source>
        <translation>Cannot load the program&apos;s module %1 (%2).</translation>
    </message>
    <message>
        <source>在 %1 中没有这个文件</source>
        <translation>the file is not in %1</translation>
    </message>
    <message>
        <source>在 %1 中都没有这个文件</source>
        <translation>the file is in none of %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>不是可加载的库：%1</source>
        <translation>not a library that can be loaded: %1</translation>
    </message>
    <message>
        <source>不是本程序的模块：没有入口 %1</source>
        <translation>not a module of this program: it has no entry %1</translation>
    </message>
    <message>
        <source>属于另一次构建：模块的构建号 %1，程序的 %2；请重新安装本程序</source>
        <translation>from another build: the module&apos;s build is %1, the program&apos;s %2; please reinstall the program</translation>
    </message>
    <message>
        <source>缺少入口 %1</source>
        <translation>entry %1 is missing</translation>
    </message>
</context>
<context>
    <name>quenth::Money</name>
    <message>
        <source>金额格式不对（%1）</source>
        <translation>The amount is not written right (%1)</translation>
    </message>
    <message>
        <source>请输入金额。</source>
        <translation>Please enter an amount.</translation>
    </message>
    <message>
        <source>不是金额：%1</source>
        <translation>Not an amount: %1</translation>
    </message>
    <message>
        <source>金额不能为负数：%1</source>
        <translation>An amount cannot be negative: %1</translation>
    </message>
    <message>
        <source>金额最多两位小数：%1</source>
        <translation>An amount has at most two decimals: %1</translation>
    </message>
    <message>
        <source>金额过大：%1</source>
        <translation>The amount is too large: %1</translation>
    </message>
</context>
<context>
    <name>quenth::OutputFiles</name>
    <message>
        <source>不能写入 %1：这是%2 %3 本身，它保持原样。请另选文件名。</source>
        <translation>Cannot write %1: it is the %2 %3 itself, which stays as it is. Please choose another file name.</translation>
    </message>
    <message>
        <source>不能写入 %1：这是要导出的记录文件本身，它保持原样。请另选文件名。</source>
        <translation>Cannot write %1: it is the record file being exported, which stays as it is. Please choose another file name.</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>写入失败</source>
        <translation>writing failed</translation>
    </message>
    <message>
        <source>无法写入 %1：这是一个文件夹</source>
        <translation>Cannot write %1: it is a folder</translation>
    </message>
</context>
<context>
    <name>quenth::Settings</name>
    <message>
        <source>不是 UTF-8 文本</source>
        <translation>not UTF-8 text</translation>
    </message>
    <message>
        <source>组名行不完整（应为 [组名]）</source>
        <translation>incomplete group line (should be [group])</translation>
    </message>
    <message>
        <source>所在的组名行无法读取</source>
        <translation>its group line cannot be read</translation>
    </message>
    <message>
        <source>应为“键=值”</source>
        <translation>should be &quot;key=value&quot;</translation>
    </message>
    <message>
        <source>不在任何 [组] 之内</source>
        <translation>not inside any [group]</translation>
    </message>
    <message>
        <source>大于设置文件可有的大小</source>
        <translation>larger than a settings file may be</translation>
    </message>
    <message>
        <source>校验字“%1”%2</source>
        <translation>guard word &quot;%1&quot; %2</translation>
    </message>
    <message>
        <source>为空</source>
        <translation>is empty</translation>
    </message>
    <message>
        <source>不是数</source>
        <translation>is not a number</translation>
    </message>
    <message>
        <source>不是十六进制数</source>
        <translation>is not a hexadecimal number</translation>
    </message>
    <message>
        <source>应为 0x 开头的十六进制数或十进制数</source>
        <translation>should be a hexadecimal number starting with 0x, or a decimal number</translation>
    </message>
    <message>
        <source>超出 0 到 4294967295（0xFFFFFFFF）</source>
        <translation>is outside 0 to 4294967295 (0xFFFFFFFF)</translation>
    </message>
    <message>
        <source>无法保存设置到 %1：%2</source>
        <translation>Cannot save the settings to %1: %2</translation>
    </message>
    <message>
        <source>无法建立文件夹</source>
        <translation>cannot create the folder</translation>
    </message>
    <message>
        <source>无法保存设置到 %1：无法建立文件夹</source>
        <translation>Cannot save the settings to %1: cannot create the folder</translation>
    </message>
    <message>
        <source>%1（此行未使用）</source>
        <translation>%1 (this line is not used)</translation>
    </message>
    <message>
        <source>设置中的档案位置无法读取（%1），本次运行不写入档案。</source>
        <translation>The archive&apos;s location in the settings cannot be read (%1); this run writes no archive.</translation>
    </message>
    <message>
        <source>连接超时应为 1 到 3600 之间的秒数</source>
        <translation>the connection timeout should be a number of seconds from 1 to 3600</translation>
    </message>
    <message>
        <source>中央子午线应为 -180 到 180 之间的度数</source>
        <translation>the central meridian should be a number of degrees from -180 to 180</translation>
    </message>
    <message>
        <source>七参数应为以逗号分隔的 3 个或 7 个数</source>
        <translation>the datum shift should be 3 or 7 numbers separated by commas</translation>
    </message>
    <message>
        <source>瓦片缓存上限应为 1 到 100000 之间的 MB 数</source>
        <translation>the tile cache limit should be a number of MB from 1 to 100000</translation>
    </message>
    <message>
        <source>瓦片缓存的保存期应为 1 到 3650 之间的天数</source>
        <translation>the tiles&apos; keeping time should be a number of days from 1 to 3650</translation>
    </message>
    <message>
        <source>最小重叠比例应为 0 到 100 之间的数</source>
        <translation>the smallest overlap share should be a number from 0 to 100</translation>
    </message>
    <message>
        <source>最小重叠面积应为不小于 0 的平方米数</source>
        <translation>the smallest overlap area should be a number of square metres, 0 or more</translation>
    </message>
</context>
<context>
    <name>quenth::cli</name>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>customer 需要 list、add、rename、merge 或 set-phone</source>
        <translation>customer needs list, add, rename, merge or set-phone</translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 需要 %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <source>--csv 是 customer list 的选项</source>
        <translation>--csv is an option of customer list</translation>
    </message>
    <message>
        <source>%1 是 customer add 的选项</source>
        <translation>%1 is an option of customer add</translation>
    </message>
    <message>
        <source>客户名称不能为空</source>
        <translation>a customer&apos;s name cannot be empty</translation>
    </message>
    <message>
        <source>merge 需要两个不同的客户</source>
        <translation>merge needs two different customers</translation>
    </message>
    <message>
        <source>AMOUNT 金额：%1</source>
        <translation>AMOUNT: %1</translation>
    </message>
    <message>
        <source>负的金额 AMOUNT 是更正，需要 --reason T</source>
        <translation>a negative AMOUNT is a correction and needs --reason T</translation>
    </message>
    <message>
        <source>--reason 和 --corrects 只用于更正（负的金额 AMOUNT）</source>
        <translation>--reason and --corrects are for a correction (a negative AMOUNT)</translation>
    </message>
    <message>
        <source>--corrects 应为收款编号，而不是“%1”</source>
        <translation>--corrects takes a payment&apos;s number, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>“%1”不是日期（YYYY-MM-DD）</source>
        <translation>&apos;%1&apos; is not a date (YYYY-MM-DD)</translation>
    </message>
    <message>
        <source>--method 应为 %1，而不是“%2”</source>
        <translation>--method takes %1, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>--fields 应为以逗号分隔的记录键（list --csv 的第一列）</source>
        <translation>--fields takes record keys separated by commas (the first column of list --csv)</translation>
    </message>
    <message>
        <source>档案中没有记录 %1</source>
        <translation>The archive has no record %1</translation>
    </message>
    <message>
        <source>档案中没有客户%1</source>
        <translation>The archive has no customer %1</translation>
    </message>
    <message>
        <source>%1（改写 %2 条记录）</source>
        <translation>%1 (%2 records rewritten)</translation>
    </message>
    <message>
        <source>已添加客户%1</source>
        <translation>Customer %1 added</translation>
    </message>
    <message>
        <source>客户%1已改名为%2</source>
        <translation>Customer %1 renamed to %2</translation>
    </message>
    <message>
        <source>客户%1已并入%2</source>
        <translation>Customer %1 merged into %2</translation>
    </message>
    <message>
        <source>客户%1的电话已改为 %2</source>
        <translation>Customer %1&apos;s phone changed to %2</translation>
    </message>
    <message>
        <source>%1 %2：%3 元（%4，%5，交款人 %6）</source>
        <translation>%1 %2: %3 yuan (%4, %5, paid by %6)</translation>
    </message>
    <message>
        <source>收款更正</source>
        <translation>Payment correction</translation>
    </message>
    <message>
        <source>收款</source>
        <translation>Payment</translation>
    </message>
    <message>
        <source>  地块 %1（%2%3）：%4 元</source>
        <translation>  field %1 (%2%3): %4 yuan</translation>
    </message>
    <message>
        <source>  预收：%1 元</source>
        <translation>  credit: %1 yuan</translation>
    </message>
    <message>
        <source>档案中没有收款 No. %1</source>
        <translation>The archive has no payment No. %1</translation>
    </message>
    <message>
        <source>“%1”不是收款编号（即收据的 No.，如 000123）</source>
        <translation>&apos;%1&apos; is not a payment&apos;s number (its receipt&apos;s No., e.g. 000123)</translation>
    </message>
    <message>
        <source>未知的动作“%1”</source>
        <translation>unknown action &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>export 需要一个输出文件</source>
        <translation>export needs one output file</translation>
    </message>
    <message>
        <source>edit 需要记录的键（list --csv 的第一列）</source>
        <translation>edit needs the record&apos;s key (the first column of list --csv)</translation>
    </message>
    <message>
        <source>statement 需要一个输出文件</source>
        <translation>statement needs one output file</translation>
    </message>
    <message>
        <source>statement 需要 --customer T</source>
        <translation>statement needs --customer T</translation>
    </message>
    <message>
        <source>grant 需要数据库角色的名称</source>
        <translation>grant needs the database role&apos;s name</translation>
    </message>
    <message>
        <source>pay 需要一个金额 AMOUNT（或 full）</source>
        <translation>pay needs one AMOUNT (or full)</translation>
    </message>
    <message>
        <source>pay 需要 --customer T</source>
        <translation>pay needs --customer T</translation>
    </message>
    <message>
        <source>receipt 需要收款编号和一个输出文件</source>
        <translation>receipt needs the payment&apos;s number and one output file</translation>
    </message>
    <message>
        <source>edit 需要至少一个要修改的字段</source>
        <translation>edit needs a field to change</translation>
    </message>
    <message>
        <source>%1 已保存：应收 %2，已收 %3，未收 %4</source>
        <translation>%1 saved: due %2, paid %3, outstanding %4</translation>
    </message>
    <message>
        <source>已存入档案：新增 %1 条，%2 条原已在档案中</source>
        <translation>archived %1 new, %2 already archived</translation>
    </message>
    <message>
        <source>警告：--archive 中的密码可被本机其他用户在进程列表中看到；请改用 ~/.pgpass 或 pg_service.conf（见 README“你的数据和密码”）。</source>
        <translation>Warning: other users of this computer can see the password in --archive in the list of processes; use ~/.pgpass or pg_service.conf instead (see &quot;Your data and passwords&quot; in the README).</translation>
    </message>
    <message>
        <source>需要 %1</source>
        <translation>%1 is needed</translation>
    </message>
    <message>
        <source>只能给出一种格式</source>
        <translation>one format only</translation>
    </message>
    <message>
        <source>%1 是 %2 的选项</source>
        <translation>%1 is an option of %2</translation>
    </message>
    <message>
        <source>%1 不是 %2 的选项</source>
        <translation>%1 is not an option of %2</translation>
    </message>
    <message>
        <source>%1 应为不小于 0 的数，而不是“%2”</source>
        <translation>%1 takes a number of 0 or more, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>grant 需要 --member 或 --viewer</source>
        <translation>grant needs --member or --viewer</translation>
    </message>
    <message>
        <source>--by 应为 %1，而不是“%2”</source>
        <translation>--by takes %1, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>未知的记录种类“%1”</source>
        <translation>unknown kind &apos;%1&apos;</translation>
    </message>
    <message>
        <source>无法授予权限（%1）：GeoPackage 档案没有角色；角色只在团队数据库（PostgreSQL）中授予</source>
        <translation>Cannot grant rights (%1): a GeoPackage archive has no roles; roles are granted only in a team database (PostgreSQL)</translation>
    </message>
    <message>
        <source>需要 --workdir DIR</source>
        <translation>--workdir DIR is needed</translation>
    </message>
    <message>
        <source>新增 %1 条，%2 条原已在档案中</source>
        <translation>%1 added, %2 already archived</translation>
    </message>
    <message>
        <source>已授予角色“%1”成员的权限：存档、修改和删除记录</source>
        <translation>Role &quot;%1&quot; now has member rights: archive, edit and remove records</translation>
    </message>
    <message>
        <source>已授予角色“%1”查看的权限：只能读取档案</source>
        <translation>Role &quot;%1&quot; now has viewer rights: it can only read the archive</translation>
    </message>
    <message>
        <source>已导出 %1 条记录到 %2</source>
        <translation>%1 records exported to %2</translation>
    </message>
    <message>
        <source>需要一个记录文件</source>
        <translation>one record file is needed</translation>
    </message>
    <message>
        <source>“%1”不是记录文件（A&lt;n&gt;.tmp、L&lt;n&gt;.tmp 或 P&lt;n&gt;.tmp）</source>
        <translation>&apos;%1&apos; is not a record file (A&lt;n&gt;.tmp, L&lt;n&gt;.tmp or P&lt;n&gt;.tmp)</translation>
    </message>
    <message>
        <source>点记录没有可核对的面积或长度</source>
        <translation>a point has no area or length to check</translation>
    </message>
    <message>
        <source>点数太少，无法核对</source>
        <translation>too few points to check</translation>
    </message>
    <message>
        <source>（轮廓自相交）</source>
        <translation>(the outline crosses itself)</translation>
    </message>
    <message>
        <source>用法：quenth-cli %1</source>
        <translation>usage: quenth-cli %1</translation>
    </message>
    <message>
        <source>需要 IMAGE 和 --workdir DIR</source>
        <translation>IMAGE and --workdir DIR are needed</translation>
    </message>
    <message>
        <source>%1 不是文件夹</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 比数据镜像（%2 字节）长</source>
        <translation>%1 is longer than the data image (%2 bytes)</translation>
    </message>
    <message>
        <source>--all 需要 --workdir DIR、%1 之一和一个输出文件</source>
        <translation>--all needs --workdir DIR, one of %1 and one output file</translation>
    </message>
    <message>
        <source>“%1/tmp”中没有记录文件</source>
        <translation>no record files in &apos;%1/tmp&apos;</translation>
    </message>
    <message>
        <source>需要一个记录文件、一种格式和一个输出文件</source>
        <translation>one record file, one format and one output file are needed</translation>
    </message>
    <message>
        <source>无法读取“%1”</source>
        <translation>cannot read &apos;%1&apos;</translation>
    </message>
    <message>
        <source>无法写入“%1”</source>
        <translation>cannot write &apos;%1&apos;</translation>
    </message>
    <message>
        <source>缺少点文件“%1”</source>
        <translation>point file &apos;%1&apos; is missing</translation>
    </message>
    <message>
        <source>无法写入“%1”：%2</source>
        <translation>cannot write &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>转换程序“%1”未写出“%2”（退出状态 %3）</source>
        <translation>the converter &apos;%1&apos; did not write &apos;%2&apos; (status %3)</translation>
    </message>
    <message>
        <source>作业档案</source>
        <translation>archive</translation>
    </message>
    <message>
        <source>“%1”不是 GIS 模块的命令</source>
        <translation>&apos;%1&apos; is not a command of the GIS module</translation>
    </message>
    <message>
        <source>未知的命令“%1”</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>  read --workdir DIR [--simulator[=STORE]]
             读取采集仪到 DIR（tmp/、nmea/）
</source>
        <translation>  read --workdir DIR [--simulator[=STORE]]
             read the instrument into DIR (tmp/, nmea/)
</translation>
    </message>
    <message>
        <source>  store --demo FILE
             写出模拟采集仪的演示记录存储
</source>
        <translation>  store --demo FILE
             write the simulator&apos;s demo record store
</translation>
    </message>
    <message>
        <source>  decode IMAGE --workdir DIR
             把原始数据镜像文件解码到 DIR/tmp 和 DIR/nmea
</source>
        <translation>  decode IMAGE --workdir DIR
             decode a raw data image file into DIR/tmp and DIR/nmea
</translation>
    </message>
    <message>
        <source>  read --workdir DIR --simulator ... [--archive URL | --no-archive]
             （读取结果存入作业档案，除非给出 --no-archive）
</source>
        <translation>  read --workdir DIR --simulator ... [--archive URL | --no-archive]
             (a read-out goes into the parcel archive unless --no-archive)
</translation>
    </message>
    <message>
        <source>  export RECORD_FILE (--txt|--gpx|--dxf|--kml|--geojson|--shp|--gpkg) OUT
             把一个记录文件导出为文本、GPX、DXF 或 GIS 文件
</source>
        <translation>  export RECORD_FILE (--txt|--gpx|--dxf|--kml|--geojson|--shp|--gpkg) OUT
             export one record file as text, GPX, DXF or a GIS file
</translation>
    </message>
    <message>
        <source>  export --all --workdir DIR (--kml|--geojson|--shp|--gpkg) OUT
             把一次读取的全部记录导出为一个 GIS 文件
</source>
        <translation>  export --all --workdir DIR (--kml|--geojson|--shp|--gpkg) OUT
             export every record of a read-out as one GIS file
</translation>
    </message>
    <message>
        <source>  report (RECORD_FILE | --all --workdir DIR) OUT.pdf
             A4 地块报告（--all：全部面记录）
</source>
        <translation>  report (RECORD_FILE | --all --workdir DIR) OUT.pdf
             an A4 parcel report (every area with --all)
</translation>
    </message>
    <message>
        <source>  check RECORD_FILE
             对照采集仪的面积、周长与椭球面上算得的数值
</source>
        <translation>  check RECORD_FILE
             the instrument&apos;s area and perimeter beside the geodesic ones
</translation>
    </message>
    <message>
        <source>  archive import --workdir DIR [--archive URL]
             把一次读取的记录文件存入作业档案
</source>
        <translation>  archive import --workdir DIR [--archive URL]
             keep the record files of a read-out in the parcel archive
</translation>
    </message>
    <message>
        <source>  archive (list [--csv] | totals [--by customer|work|month] [--csv]) [筛选] [--archive URL]
             列出或汇总档案中的记录；筛选：--from DATE --to DATE --kind K
             --customer T --work T --unpaid
</source>
        <translation>  archive (list [--csv] | totals [--by customer|work|month] [--csv]) [filters] [--archive URL]
             list or sum the archived records; filters: --from DATE --to DATE --kind K
             --customer T --work T --unpaid
</translation>
    </message>
    <message>
        <source>  archive edit KEY [--customer T] [--phone T] [--field T] [--place T] [--work T]
               [--price-per-mu N] [--paid N|full] [--note T] [--archive URL]
             设置一条记录的收费信息（KEY：list --csv 的第一列）
</source>
        <translation>  archive edit KEY [--customer T] [--phone T] [--field T] [--place T] [--work T]
               [--price-per-mu N] [--paid N|full] [--note T] [--archive URL]
             set a record&apos;s billing fields (KEY: the first column of list --csv)
</translation>
    </message>
    <message>
        <source>  archive statement --customer T OUT.pdf [--from DATE] [--to DATE] [--archive URL]
             客户的结算单，A4 PDF
</source>
        <translation>  archive statement --customer T OUT.pdf [--from DATE] [--to DATE] [--archive URL]
             the customer&apos;s statement as an A4 PDF
</translation>
    </message>
    <message>
        <source>  archive customer (list [--csv] | add NAME [--phone P] [--place T] | rename OLD NEW
               | merge FROM INTO | set-phone NAME PHONE) [--archive URL]
             客户：列出、添加、改名、把两种写法合并为一个、设置电话
</source>
        <translation>  archive customer (list [--csv] | add NAME [--phone P] [--place T] | rename OLD NEW
               | merge FROM INTO | set-phone NAME PHONE) [--archive URL]
             the customers: list, add, rename, make two spellings one, set the phone
</translation>
    </message>
    <message>
        <source>  archive pay --customer T (AMOUNT|full) [--date D] [--method M] [--payer T]
               [--fields KEY,...] [--note T] [--reason T] [--corrects NO] [--archive URL]
             登记收款，依次付给最早的未收地块或 --fields 所列地块；
             负的金额 AMOUNT 是更正，需要 --reason
</source>
        <translation>  archive pay --customer T (AMOUNT|full) [--date D] [--method M] [--payer T]
               [--fields KEY,...] [--note T] [--reason T] [--corrects NO] [--archive URL]
             enter a payment, paid to the oldest unpaid fields or to --fields;
             a negative AMOUNT is a correction and needs --reason
</translation>
    </message>
    <message>
        <source>  archive payments [--customer T] [--from DATE] [--to DATE] [--csv] [--archive URL]
             已登记的收款，按编号
</source>
        <translation>  archive payments [--customer T] [--from DATE] [--to DATE] [--csv] [--archive URL]
             the payments entered, by number
</translation>
    </message>
    <message>
        <source>  archive receipt NO OUT.pdf [--archive URL]
             收款 NO 的收据，PDF
</source>
        <translation>  archive receipt NO OUT.pdf [--archive URL]
             the receipt of payment NO as a PDF
</translation>
    </message>
    <message>
        <source>  archive overlaps [--min-percent P] [--min-m2 A] [--csv] [--archive URL]
             重叠超过较小者 P% 或 A 平方米的面记录对
             （默认：[overlaps] min_percent、min_m2）
</source>
        <translation>  archive overlaps [--min-percent P] [--min-m2 A] [--csv] [--archive URL]
             pairs of areas overlapping by more than P per cent of the smaller one
             or A m² (defaults: [overlaps] min_percent, min_m2)
</translation>
    </message>
    <message>
        <source>  archive grant ROLE (--member|--viewer) [--archive URL]
             在团队数据库上（由其所有者）：让 ROLE 存档、修改和删除记录
             （--member），或只能读取（--viewer）
</source>
        <translation>  archive grant ROLE (--member|--viewer) [--archive URL]
             on a team database (its owner): let ROLE archive, edit and remove
             records (--member), or only read them (--viewer)
</translation>
    </message>
    <message>
        <source>  help       显示本说明
</source>
        <translation>  help       show this text
</translation>
    </message>
    <message>
        <source>  version    显示版本
</source>
        <translation>  version    show the version
</translation>
    </message>
    <message>
        <source>用法：quenth-cli 命令 [参数]

命令：
</source>
        <translation>Usage: quenth-cli COMMAND [ARGS]

Commands:
</translation>
    </message>
    <message>
        <source>
全部命令和选项：man quenth-cli
</source>
        <translation>
Every command and option: man quenth-cli
</translation>
    </message>
    <message>
        <source>quenth-cli: 无法建立 %1</source>
        <translation>quenth-cli: cannot create %1</translation>
    </message>
    <message>
        <source>需要 --demo FILE</source>
        <translation>--demo FILE is needed</translation>
    </message>
    <message>
        <source>quenth-cli: 无法写入 %1（%2）</source>
        <translation>quenth-cli: cannot write %1 (%2)</translation>
    </message>
    <message>
        <source>需要一个记录文件（或 --all --workdir DIR）和一个输出文件</source>
        <translation>one record file, or --all --workdir DIR, and one output file are needed</translation>
    </message>
    <message>
        <source>“%1/tmp”中没有面记录</source>
        <translation>no area records in &apos;%1/tmp&apos;</translation>
    </message>
    <message>
        <source>%1 只用于 %2</source>
        <translation>%1 is only for %2</translation>
    </message>
    <message>
        <source>%1 应为不小于 3 的整数，而不是“%2”</source>
        <translation>%1 should be a whole number of 3 or more, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>  archive export (--gpkg|--csv|--xlsx|--geojson|--kml|--shp|--kmz) OUT [--max-vertices N] [筛选]
             [--archive URL]
             把档案中的记录写成 GeoPackage、CSV、XLSX 或 GIS 文件；KMZ 的每块地
             简化到至多 N 个顶点（默认 255）
</source>
        <translation>  archive export (--gpkg|--csv|--xlsx|--geojson|--kml|--shp|--kmz) OUT [--max-vertices N] [filters]
             [--archive URL]
             write the archived records to a GeoPackage, CSV, XLSX or GIS file; a KMZ&apos;s
             fields thinned to at most N vertices each (255 by default)
</translation>
    </message>
    <message>
        <source>import-fields 需要至少一个文件</source>
        <translation>import-fields needs at least one file</translation>
    </message>
    <message>
        <source>  archive import-fields FILE... [--datum auto|wgs84|gcj02|bd09] [--crs auto|EPSG:N]
               [--encoding auto|utf-8|gbk] [--zone N] [--map SRC=FIELD,...] [--archive URL]
             把 GIS 文件中的地块存入作业档案（KML、KMZ、GPX、GeoJSON、Shapefile、
             GeoPackage、CSV、DXF）
</source>
        <translation>  archive import-fields FILE... [--datum auto|wgs84|gcj02|bd09] [--crs auto|EPSG:N]
               [--encoding auto|utf-8|gbk] [--zone N] [--map SRC=FIELD,...] [--archive URL]
             keep the fields of GIS files in the parcel archive (KML, KMZ, GPX, GeoJSON,
             Shapefile, GeoPackage, CSV, DXF)
</translation>
    </message>
    <message>
        <source>--datum 应为 auto、wgs84、gcj02 或 bd09，而不是“%1”</source>
        <translation>--datum takes auto, wgs84, gcj02 or bd09, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--crs 应为 auto 或 EPSG:N，而不是“%1”</source>
        <translation>--crs takes auto or EPSG:N, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--encoding 应为 auto、utf-8 或 gbk，而不是“%1”</source>
        <translation>--encoding takes auto, utf-8 or gbk, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--zone 应为 6° 带号 13-23 或 3° 带号 25-45，而不是“%1”</source>
        <translation>--zone takes a 6° zone 13-23 or a 3° zone 25-45, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--map 应为 属性=字段（字段：customer、phone、field_name、place、work_type、note 或其中文名称），而不是“%1”</source>
        <translation>--map takes ATTRIBUTE=FIELD (fields: customer, phone, field_name, place, work_type, note or their Chinese titles), not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1：新增 %2 条，%3 条原已在档案中；%4；%5</source>
        <translation>%1: %2 added, %3 already archived; %4; %5</translation>
    </message>
</context>
</TS>
