<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>quenth::ArchiveController</name>
    <message>
        <source>作业台账(&amp;L)...</source>
        <translation>&amp;Ledger...</translation>
    </message>
</context>
<context>
    <name>quenth::BrowsingMap</name>
    <message>
        <source>离线地图</source>
        <translation>Offline map</translation>
    </message>
</context>
<context>
    <name>quenth::CustomerDialog</name>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>村/地址</source>
        <translation>Village/address</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>姓名(&amp;N)</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>电话(&amp;P)</source>
        <translation>&amp;Phone</translation>
    </message>
    <message>
        <source>村/地址(&amp;V)</source>
        <translation>&amp;Village/address</translation>
    </message>
    <message>
        <source>备注(&amp;R)</source>
        <translation>Note (&amp;R)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>按姓名、电话或村/地址筛选</source>
        <translation>Filter by name, phone or village/address</translation>
    </message>
    <message>
        <source>筛选(&amp;F)</source>
        <translation>&amp;Filter</translation>
    </message>
    <message>
        <source>记录数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>新增(&amp;A)…</source>
        <translation>&amp;Add…</translation>
    </message>
    <message>
        <source>改名(&amp;E)…</source>
        <translation>R&amp;ename…</translation>
    </message>
    <message>
        <source>电话与地址(&amp;P)…</source>
        <translation>&amp;Phone and address…</translation>
    </message>
    <message>
        <source>合并(&amp;M)…</source>
        <translation>&amp;Merge…</translation>
    </message>
    <message>
        <source>选择同一位客户的两种写法，合并为一位</source>
        <translation>Choose two spellings of one customer to merge them into one</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>把“%1”合并到“%2”：“%1”的 %3 条记录和全部收款将归入“%2”，“%1”将被删除；“%2”的电话、村/地址和备注未填的，取“%1”的。确定合并吗？</source>
        <translation>Merge “%1” into “%2”: the %3 records and all payments of “%1” go to “%2”, and “%1” is deleted; where the phone, village/address or note of “%2” is empty, that of “%1” is taken. Merge them?</translation>
    </message>
    <message>
        <source>合并客户</source>
        <translation>Merge customers</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>客户“%1”已被他人修改，现在是：
%2

仍按您的修改保存吗？</source>
        <translation>Customer “%1” was changed by someone else and now reads:
%2

Save your changes anyway?</translation>
    </message>
    <message>
        <source>新增客户</source>
        <translation>New customer</translation>
    </message>
    <message>
        <source>请填写客户的姓名。</source>
        <translation>Enter the customer&apos;s name.</translation>
    </message>
    <message>
        <source>客户改名</source>
        <translation>Rename customer</translation>
    </message>
    <message>
        <source>“%1”的新名字（其 %2 条记录随之改名）：</source>
        <translation>New name of “%1” (its %2 records are renamed with it):</translation>
    </message>
    <message>
        <source>客户“%1”</source>
        <translation>Customer “%1”</translation>
    </message>
    <message>
        <source>合并后保留的名字：</source>
        <translation>Name to keep after merging:</translation>
    </message>
</context>
<context>
    <name>quenth::ExportController</name>
    <message>
        <source>导出列表中的全部记录</source>
        <translation>Export all records of the list</translation>
    </message>
    <message>
        <source>导出到%1…</source>
        <translation>Export to %1…</translation>
    </message>
    <message>
        <source>到%1…</source>
        <translation>To %1…</translation>
    </message>
    <message>
        <source>数据文件(*.txt)|*.txt||</source>
        <translation>Data file (*.txt)|*.txt||</translation>
    </message>
    <message>
        <source>截图文件(*.bmp)|*.bmp||</source>
        <translation>Screenshot (*.bmp)|*.bmp||</translation>
    </message>
    <message>
        <source>数据文件(*.gpx)|*.gpx||</source>
        <translation>Data file (*.gpx)|*.gpx||</translation>
    </message>
    <message>
        <source>CAD文件(*.dxf)|*.dxf||</source>
        <translation>CAD file (*.dxf)|*.dxf||</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerBatchDialog</name>
    <message>
        <source>批量设置</source>
        <translation>Set for several</translation>
    </message>
    <message>
        <source>不修改</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>所选 %1 条记录中，只修改填写的项目。</source>
        <translation>Of the %1 selected records, only the items filled in are changed.</translation>
    </message>
    <message>
        <source>客户(&amp;C)</source>
        <translation>&amp;Customer</translation>
    </message>
    <message>
        <source>作业类型(&amp;W)</source>
        <translation>&amp;Work type</translation>
    </message>
    <message>
        <source>单价(元/亩)(&amp;P)</source>
        <translation>Unit &amp;price (yuan/mu)</translation>
    </message>
    <message>
        <source>已收(元)(&amp;A)</source>
        <translation>P&amp;aid (yuan)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerFilterBar</name>
    <message>
        <source>从(&amp;F)</source>
        <translation>&amp;From</translation>
    </message>
    <message>
        <source>到(&amp;T)</source>
        <translation>&amp;To</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>All records</translation>
    </message>
    <message>
        <source>类型(&amp;K)</source>
        <translation>&amp;Kind</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>客户(&amp;U)</source>
        <translation>C&amp;ustomer</translation>
    </message>
    <message>
        <source>作业(&amp;W)</source>
        <translation>&amp;Work</translation>
    </message>
    <message>
        <source>地点(&amp;P)</source>
        <translation>&amp;Place</translation>
    </message>
    <message>
        <source>未收清(&amp;N)</source>
        <translation>&amp;Not paid in full</translation>
    </message>
    <message>
        <source>有重叠(&amp;V)</source>
        <translation>O&amp;verlapping</translation>
    </message>
    <message>
        <source>只列出与其他面记录重叠的地块（门槛见设置）</source>
        <translation>List only the fields that overlap other area records (thresholds in the settings)</translation>
    </message>
    <message>
        <source>搜索客户、地块、地点、备注</source>
        <translation>Search customers, fields, places, notes</translation>
    </message>
    <message>
        <source>有重叠(检查中…)(&amp;V)</source>
        <translation>O&amp;verlapping (checking…)</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerModel</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>修改%1</source>
        <translation>Change %1</translation>
    </message>
    <message>
        <source>%1 的记录</source>
        <translation>the record of %1</translation>
    </message>
    <message>
        <source>这条记录</source>
        <translation>this record</translation>
    </message>
    <message>
        <source>%1的“%2”已被他人修改为 %3，您的修改未保存。</source>
        <translation>“%2” of %1 was changed by someone else to %3; your change was not saved.</translation>
    </message>
    <message>
        <source>%1已被他人从档案中删除。</source>
        <translation>%1 was deleted from the archive by someone else.</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerSummaryTab</name>
    <message>
        <source>预收 %1</source>
        <translation>Credit %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>按客户</source>
        <translation>By customer</translation>
    </message>
    <message>
        <source>按月份</source>
        <translation>By month</translation>
    </message>
    <message>
        <source>按作业类型</source>
        <translation>By work type</translation>
    </message>
    <message>
        <source>汇总方式(&amp;M)</source>
        <translation>Su&amp;mmarise</translation>
    </message>
    <message>
        <source>（按上方的筛选条件）</source>
        <translation>(by the filter above)</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>作业类型</source>
        <translation>Work type</translation>
    </message>
    <message>
        <source>记录数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>面积(亩)</source>
        <translation>Area (mu)</translation>
    </message>
    <message>
        <source>应收</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>已收</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>未收</source>
        <translation>Outstanding</translation>
    </message>
    <message>
        <source>（未填）</source>
        <translation>(not filled in)</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerUndo</name>
    <message>
        <source>%1（%2 条记录）</source>
        <translation>%1 (%2 records)</translation>
    </message>
    <message>
        <source>修改客户（%1）</source>
        <translation>Change customer (%1)</translation>
    </message>
    <message>
        <source>收款 %1（%2）</source>
        <translation>Payment %1 (%2)</translation>
    </message>
    <message>
        <source>撤销（已合并客户，之前的修改不能撤销）</source>
        <translation>Undo (customers were merged; earlier changes cannot be undone)</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>已%1“%2”；%3</source>
        <translation>%1 done: “%2”; %3</translation>
    </message>
    <message>
        <source>无法%1“%2”：%3</source>
        <translation>%1 failed: “%2”: %3</translation>
    </message>
    <message>
        <source>撤销 </source>
        <translation>Undo </translation>
    </message>
    <message>
        <source>重做 </source>
        <translation>Redo </translation>
    </message>
    <message>
        <source>撤销上一步修改 (Ctrl+Z)</source>
        <translation>Undo the last change (Ctrl+Z)</translation>
    </message>
    <message>
        <source>重做撤销的修改 (Ctrl+Y, Ctrl+Shift+Z)</source>
        <translation>Redo the undone change (Ctrl+Y, Ctrl+Shift+Z)</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerWindow</name>
    <message>
        <source>客户(&amp;H)…</source>
        <translation>Customers (&amp;H)…</translation>
    </message>
    <message>
        <source>客户的新增、改名、合并与电话、地址</source>
        <translation>Add, rename and merge customers; their phone numbers and addresses</translation>
    </message>
    <message>
        <source>收款记录(&amp;J)…</source>
        <translation>Payments (&amp;J)…</translation>
    </message>
    <message>
        <source>预收 %1</source>
        <translation>Credit %1</translation>
    </message>
    <message>
        <source>未收 %1</source>
        <translation>Outstanding %1</translation>
    </message>
    <message>
        <source>共 %1 条&#x3000;面积 %2 平方米 = %3 亩&#x3000;应收 %4&#x3000;已收 %5&#x3000;%6</source>
        <translation>%1 records  Area %2 m² = %3 mu  Due %4  Paid %5  %6</translation>
    </message>
    <message>
        <source>&#x3000;预收 %1</source>
        <translation>  Credit %1</translation>
    </message>
    <message>
        <source>作业台账</source>
        <translation>Ledger</translation>
    </message>
    <message>
        <source>明细</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>汇总</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>删除(&amp;D)...</source>
        <translation>&amp;Delete...</translation>
    </message>
    <message>
        <source>批量设置(&amp;B)...</source>
        <translation>Set for several (&amp;B)...</translation>
    </message>
    <message>
        <source>收款(&amp;Y)…</source>
        <translation>Pa&amp;yment…</translation>
    </message>
    <message>
        <source>为所选记录的客户录入一笔收款</source>
        <translation>Record a payment from the customer of the selected records</translation>
    </message>
    <message>
        <source>结算单(&amp;S)</source>
        <translation>&amp;Statement</translation>
    </message>
    <message>
        <source>保存 PDF…</source>
        <translation>Save PDF…</translation>
    </message>
    <message>
        <source>打印预览…</source>
        <translation>Print preview…</translation>
    </message>
    <message>
        <source>导出(&amp;E)</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>导出%1(&amp;%2)...</source>
        <translation>Export %1 (&amp;%2)...</translation>
    </message>
    <message>
        <source>导出GIS到%1…</source>
        <translation>Export GIS to %1…</translation>
    </message>
    <message>
        <source>报告(&amp;R)</source>
        <translation>&amp;Report</translation>
    </message>
    <message>
        <source>生成报告(PDF)…</source>
        <translation>Make report (PDF)…</translation>
    </message>
    <message>
        <source>打印报告…</source>
        <translation>Print report…</translation>
    </message>
    <message>
        <source>总览地图(&amp;M)…</source>
        <translation>Overview &amp;map…</translation>
    </message>
    <message>
        <source>在一张地图上显示按当前筛选条件的全部地块</source>
        <translation>Show every field the current filter lists on one map</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>正在读取档案…</source>
        <translation>Reading the archive…</translation>
    </message>
    <message>
        <source>档案中没有这条记录的数据文件。</source>
        <translation>The archive has no data file for this record.</translation>
    </message>
    <message>
        <source>确定从档案中删除所选的 %1 条记录吗？删除后无法恢复。</source>
        <translation>Delete the %1 selected records from the archive? This cannot be undone.</translation>
    </message>
    <message>
        <source>正在从档案中删除记录…</source>
        <translation>Deleting records from the archive…</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>批量设置</source>
        <translation>Set for several</translation>
    </message>
    <message>
        <source>请先选择有客户的记录，或在“客户”中选择一位客户。</source>
        <translation>Select records that have a customer first, or choose a customer under “Customer”.</translation>
    </message>
    <message>
        <source>正在生成结算单…</source>
        <translation>Making statements…</translation>
    </message>
    <message>
        <source>档案中还没有客户。请先在台账的“客户”一栏填写客户。</source>
        <translation>The archive has no customers yet. Fill in the “Customer” column of the ledger first.</translation>
    </message>
    <message>
        <source>结算单</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>为哪位客户生成结算单？</source>
        <translation>Which customer is the statement for?</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation>PDF file (*.pdf)|*.pdf||</translation>
    </message>
    <message>
        <source>导出KMZ（无人机）…</source>
        <translation>Export KMZ (drones)…</translation>
    </message>
    <message>
        <source>KMZ 文件</source>
        <translation>KMZ file</translation>
    </message>
</context>
<context>
    <name>quenth::Map</name>
    <message>
        <source>连不上在线地图服务（可能没有网络），这里显示的是本机保存的底图。</source>
        <translation>Cannot reach the online map service (perhaps there is no network); this is the base map saved on this computer.</translation>
    </message>
    <message>
        <source>在线地图服务没有给出地图（密钥或服务出了问题），这里显示的是本机保存的底图。</source>
        <translation>The online map service gave no map (a problem with the key or the service); this is the base map saved on this computer.</translation>
    </message>
</context>
<context>
    <name>quenth::OfflineMapPage</name>
    <message>
        <source>离线地图</source>
        <translation>Offline map</translation>
    </message>
</context>
<context>
    <name>quenth::OverviewMapWindow</name>
    <message>
        <source>面记录</source>
        <translation>Area record</translation>
    </message>
    <message>
        <source>线记录</source>
        <translation>Line record</translation>
    </message>
    <message>
        <source>点记录</source>
        <translation>Point record</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1 千米</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>%1 米</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>制图日期 %1</source>
        <translation>Drawn on %1</translation>
    </message>
    <message>
        <source>图例（%1）</source>
        <translation>Legend (%1)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>…另 %1 项</source>
        <translation>… %1 more</translation>
    </message>
    <message>
        <source>与其他地块重叠（%1）</source>
        <translation>Overlaps another field (%1)</translation>
    </message>
    <message>
        <source>底图：%1</source>
        <translation>Base map: %1</translation>
    </message>
    <message>
        <source>经纬网格</source>
        <translation>Latitude/longitude grid</translation>
    </message>
    <message>
        <source>框选 %1 块&#x3000;%2 亩&#x3000;应收 %3&#x3000;已收 %4</source>
        <translation>Box: %1 fields  %2 mu  Due %3  Paid %4</translation>
    </message>
    <message>
        <source>总览地图</source>
        <translation>Overview map</translation>
    </message>
    <message>
        <source>着色(&amp;C)：</source>
        <translation>&amp;Colour:</translation>
    </message>
    <message>
        <source>按客户</source>
        <translation>By customer</translation>
    </message>
    <message>
        <source>按收款</source>
        <translation>By payment</translation>
    </message>
    <message>
        <source>按作业类型</source>
        <translation>By work type</translation>
    </message>
    <message>
        <source>适合窗口(&amp;F)</source>
        <translation>&amp;Fit to window</translation>
    </message>
    <message>
        <source>框选(&amp;B)</source>
        <translation>&amp;Box select</translation>
    </message>
    <message>
        <source>拖出一个矩形，汇总其中地块的块数、亩数、应收和已收（也可按住 Shift 拖动）</source>
        <translation>Drag a rectangle to total the fields in it: their number, mu, due and paid (or drag with Shift held)</translation>
    </message>
    <message>
        <source>在台账中选中(&amp;S)</source>
        <translation>&amp;Select in the ledger</translation>
    </message>
    <message>
        <source>在台账中选中框内的地块</source>
        <translation>Select the fields in the box in the ledger</translation>
    </message>
    <message>
        <source>导出图片(&amp;I)…</source>
        <translation>Export &amp;image…</translation>
    </message>
    <message>
        <source>导出 PDF(&amp;P)…</source>
        <translation>Export &amp;PDF…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>正在读取档案…</source>
        <translation>Reading the archive…</translation>
    </message>
    <message>
        <source>总览地图页面加载失败</source>
        <translation>The overview map page failed to load</translation>
    </message>
    <message>
        <source>正在读取地块… %1 / %2</source>
        <translation>Reading fields… %1 / %2</translation>
    </message>
    <message>
        <source>正在绘制 %1 块地…</source>
        <translation>Drawing %1 fields…</translation>
    </message>
    <message>
        <source>共 %1 块地。点击地块查看，按住 Shift 拖动框选汇总。</source>
        <translation>%1 fields. Click a field to see it; drag with Shift held to total a box.</translation>
    </message>
    <message>
        <source>台账的筛选条件下没有带图形的记录。</source>
        <translation>No record with a shape matches the ledger&apos;s filter.</translation>
    </message>
    <message>
        <source>%1&#x3000;客户：%2&#x3000;地块：%3&#x3000;作业：%4&#x3000;时间：%5</source>
        <translation>%1  Customer: %2  Field: %3  Work: %4  Time: %5</translation>
    </message>
    <message>
        <source>&#x3000;面积 %1 亩</source>
        <translation>  Area %1 mu</translation>
    </message>
    <message>
        <source>&#x3000;长度 %1 米</source>
        <translation>  Length %1 m</translation>
    </message>
    <message>
        <source>&#x3000;应收 %1&#x3000;已收 %2</source>
        <translation>  Due %1  Paid %2</translation>
    </message>
    <message>
        <source>无法生成地图图片</source>
        <translation>Cannot make the map image</translation>
    </message>
    <message>
        <source>PNG 图片(*.png)|*.png||</source>
        <translation>PNG image (*.png)|*.png||</translation>
    </message>
    <message>
        <source>总览地图已保存到 %1</source>
        <translation>Overview map saved to %1</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation>PDF file (*.pdf)|*.pdf||</translation>
    </message>
</context>
<context>
    <name>quenth::OverviewPage</name>
    <message>
        <source>总览地图</source>
        <translation>Overview map</translation>
    </message>
    <message>
        <source>按客户</source>
        <translation>By customer</translation>
    </message>
    <message>
        <source>按收款</source>
        <translation>By payment</translation>
    </message>
    <message>
        <source>按作业类型</source>
        <translation>By work type</translation>
    </message>
    <message>
        <source>已收清</source>
        <translation>Paid in full</translation>
    </message>
    <message>
        <source>部分收款</source>
        <translation>Partly paid</translation>
    </message>
    <message>
        <source>未收款</source>
        <translation>Unpaid</translation>
    </message>
    <message>
        <source>无应收</source>
        <translation>Nothing due</translation>
    </message>
    <message>
        <source>（无作业类型）</source>
        <translation>(no work type)</translation>
    </message>
    <message>
        <source>（无客户）</source>
        <translation>(no customer)</translation>
    </message>
    <message>
        <source>…另 %1 项</source>
        <translation>… %1 more</translation>
    </message>
    <message>
        <source>与其他地块重叠</source>
        <translation>Overlaps another field</translation>
    </message>
    <message>
        <source>框选中</source>
        <translation>In the box</translation>
    </message>
    <message>
        <source>%1 亩</source>
        <translation>%1 mu</translation>
    </message>
</context>
<context>
    <name>quenth::PaymentDialog</name>
    <message>
        <source>请先选择要收款的记录。</source>
        <translation>Select the records being paid for first.</translation>
    </message>
    <message>
        <source>所选记录属于多位客户（%1），一次收款只能收一位客户的款，请只选择一位客户的记录。</source>
        <translation>The selected records belong to several customers (%1); a payment comes from one customer only, so select the records of one customer.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>所选记录中有未填客户的记录，请先为它们设置客户再收款。</source>
        <translation>Some selected records have no customer; set their customer before recording a payment.</translation>
    </message>
    <message>
        <source>No.%1&#x3000;%2 元&#x3000;分配到 %3 块地</source>
        <translation>No.%1  %2 yuan  applied to %3 fields</translation>
    </message>
    <message>
        <source>&#x3000;预收 %1</source>
        <translation>  Credit %1</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation>PDF file (*.pdf)|*.pdf||</translation>
    </message>
    <message>
        <source>收款</source>
        <translation>Payment</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>所选地块</source>
        <translation>Selected fields</translation>
    </message>
    <message>
        <source>%1 块，未收合计 %2 元</source>
        <translation>%1 fields, %2 yuan outstanding in all</translation>
    </message>
    <message>
        <source>全部结清(&amp;F)</source>
        <translation>Pay in &amp;full</translation>
    </message>
    <message>
        <source>按保存时档案中的应收金额收清，不论其间是否有人改过单价</source>
        <translation>Pays what the archive says is due when saved, whether or not someone changed the price meanwhile</translation>
    </message>
    <message>
        <source>金额(元)(&amp;A)</source>
        <translation>&amp;Amount (yuan)</translation>
    </message>
    <message>
        <source>日期(&amp;T)</source>
        <translation>Da&amp;te</translation>
    </message>
    <message>
        <source>方式(&amp;M)</source>
        <translation>&amp;Method</translation>
    </message>
    <message>
        <source>付款人(&amp;P)</source>
        <translation>&amp;Payer</translation>
    </message>
    <message>
        <source>备注(&amp;N)</source>
        <translation>&amp;Note</translation>
    </message>
    <message>
        <source>分配到该客户所有未收地块，最早测量的先收(&amp;O)</source>
        <translation>Apply to all of this customer&apos;s outstanding fields, &amp;oldest measurement first</translation>
    </message>
    <message>
        <source>打印收据(&amp;R)…</source>
        <translation>Print &amp;receipt…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>金额：%1</source>
        <translation>Amount: %1</translation>
    </message>
    <message>
        <source>收款金额不能为 0。</source>
        <translation>The amount paid cannot be 0.</translation>
    </message>
    <message>
        <source>已收款：%1</source>
        <translation>Payment recorded: %1</translation>
    </message>
    <message>
        <source>客户：%1&#x3000;付款人：%2&#x3000;%3&#x3000;%4</source>
        <translation>Customer: %1  Payer: %2  %3  %4</translation>
    </message>
    <message>
        <source>&#x3000;%1&#x3000;%2&#x3000;%3 元</source>
        <translation>  %1  %2  %3 yuan</translation>
    </message>
    <message>
        <source>（未命名地块）</source>
        <translation>(unnamed field)</translation>
    </message>
    <message>
        <source>其中 %1 元超出所选地块的应收，记为预收，用于以后的收款。</source>
        <translation>Of this, %1 yuan is more than the selected fields are due; it is kept as credit for later payments.</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>quenth::PaymentListDialog</name>
    <message>
        <source>收款记录</source>
        <translation>Payments</translation>
    </message>
    <message>
        <source>全部客户</source>
        <translation>All customers</translation>
    </message>
    <message>
        <source>客户(&amp;C)</source>
        <translation>&amp;Customer</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>付款人</source>
        <translation>Payer</translation>
    </message>
    <message>
        <source>方式</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>地块</source>
        <translation>Fields</translation>
    </message>
    <message>
        <source>备注/更正原因</source>
        <translation>Note / reason for correction</translation>
    </message>
    <message>
        <source>录入人</source>
        <translation>Entered by</translation>
    </message>
    <message>
        <source>录入时间</source>
        <translation>Entered at</translation>
    </message>
    <message>
        <source>打印收据(&amp;R)…</source>
        <translation>Print &amp;receipt…</translation>
    </message>
    <message>
        <source>更正(&amp;K)…</source>
        <translation>Correct (&amp;K)…</translation>
    </message>
    <message>
        <source>收款记录不能修改：更正是一笔新的负数收款，须写明原因</source>
        <translation>A payment cannot be changed: a correction is a new negative payment, with its reason</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>更正：%1</source>
        <translation>Correction: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>已录入更正：%1</source>
        <translation>Correction recorded: %1</translation>
    </message>
    <message>
        <source>更正收款 No.%1</source>
        <translation>Correct payment No.%1</translation>
    </message>
    <message>
        <source>更正是一笔新的负数收款，原记录保持不变。</source>
        <translation>A correction is a new negative payment; the original stays as it is.</translation>
    </message>
    <message>
        <source>冲回金额(元)(&amp;A)</source>
        <translation>Reversed &amp;amount (yuan)</translation>
    </message>
    <message>
        <source>原因(&amp;R)</source>
        <translation>&amp;Reason</translation>
    </message>
    <message>
        <source>更正</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>冲回金额：%1</source>
        <translation>Reversed amount: %1</translation>
    </message>
    <message>
        <source>金额不能为 0。</source>
        <translation>The amount cannot be 0.</translation>
    </message>
    <message>
        <source>请写明更正的原因。</source>
        <translation>Give the reason for the correction.</translation>
    </message>
</context>
<context>
    <name>quenth::ReportController</name>
    <message>
        <source>打印预览</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>生成报告(PDF)…</source>
        <translation>Make report (PDF)…</translation>
    </message>
    <message>
        <source>打印报告…</source>
        <translation>Print report…</translation>
    </message>
    <message>
        <source>请先在记录列表中选择一条记录。</source>
        <translation>Select a record in the record list first.</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation>PDF file (*.pdf)|*.pdf||</translation>
    </message>
    <message>
        <source>地块测量报告</source>
        <translation>Field measurement report</translation>
    </message>
    <message>
        <source>没有要打印的结算单。</source>
        <translation>There is no statement to print.</translation>
    </message>
    <message>
        <source>结算单</source>
        <translation>Statement</translation>
    </message>
</context>
<context>
    <name>quenth::SettingsDialog</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>默认：%1</source>
        <translation>Default: %1</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>GPX 转换程序</source>
        <translation>GPX converter</translation>
    </message>
    <message>
        <source>检查(&amp;C)</source>
        <translation>&amp;Check</translation>
    </message>
    <message>
        <source>程序(&amp;P)：</source>
        <translation>&amp;Program:</translation>
    </message>
    <message>
        <source>高级(&amp;V)</source>
        <translation>Ad&amp;vanced</translation>
    </message>
    <message>
        <source>设备校验字（一般无需更改）</source>
        <translation>Instrument check words (rarely need changing)</translation>
    </message>
    <message>
        <source>校验字 1：</source>
        <translation>Check word 1:</translation>
    </message>
    <message>
        <source>校验字 2：</source>
        <translation>Check word 2:</translation>
    </message>
    <message>
        <source>地图与底图</source>
        <translation>Maps</translation>
    </message>
    <message>
        <source>在线地图</source>
        <translation>Online map</translation>
    </message>
    <message>
        <source>地图密钥(&amp;K)：</source>
        <translation>Map &amp;key:</translation>
    </message>
    <message>
        <source>使用随程序提供的密钥</source>
        <translation>Uses the key shipped with the program</translation>
    </message>
    <message>
        <source>地图服务地址(&amp;H)：</source>
        <translation>Map service &amp;host:</translation>
    </message>
    <message>
        <source>底图</source>
        <translation>Base map</translation>
    </message>
    <message>
        <source>本机的 MBTiles 文件；设置后优先使用</source>
        <translation>An MBTiles file on this computer; used first when set</translation>
    </message>
    <message>
        <source>浏览(&amp;B)…</source>
        <translation>&amp;Browse…</translation>
    </message>
    <message>
        <source>底图文件(&amp;M)：</source>
        <translation>Base &amp;map file:</translation>
    </message>
    <message>
        <source>选择底图文件</source>
        <translation>Choose a base map file</translation>
    </message>
    <message>
        <source>MBTiles 底图 (*.mbtiles);;所有文件 (*)</source>
        <translation>MBTiles base map (*.mbtiles);;All files (*)</translation>
    </message>
    <message>
        <source>瓦片服务地址(&amp;U)：</source>
        <translation>Tile service &amp;URL:</translation>
    </message>
    <message>
        <source>https://.../{z}/{x}/{y}.png，密钥处写 {key}</source>
        <translation>https://.../{z}/{x}/{y}.png, with {key} where the key goes</translation>
    </message>
    <message>
        <source>瓦片服务密钥：</source>
        <translation>Tile service key:</translation>
    </message>
    <message>
        <source>版权说明：</source>
        <translation>Attribution:</translation>
    </message>
    <message>
        <source>地图上显示的数据来源</source>
        <translation>The data source shown on the map</translation>
    </message>
    <message>
        <source>瓦片缓存上限(MB)：</source>
        <translation>Tile cache limit (MB):</translation>
    </message>
    <message>
        <source>瓦片缓存保存期(天)：</source>
        <translation>Tile cache keeps tiles for (days):</translation>
    </message>
    <message>
        <source>档案与团队</source>
        <translation>Archive and team</translation>
    </message>
    <message>
        <source>作业档案</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>档案位置(&amp;A)：</source>
        <translation>&amp;Archive location:</translation>
    </message>
    <message>
        <source>留空：本机默认位置；团队数据库：PG:host=... dbname=...</source>
        <translation>Empty: the default place on this computer; team database: PG:host=... dbname=...</translation>
    </message>
    <message>
        <source>数据库密码(&amp;W)：</source>
        <translation>Database pass&amp;word:</translation>
    </message>
    <message>
        <source>建议留空，改用 ~/.pgpass</source>
        <translation>Best left empty: use ~/.pgpass</translation>
    </message>
    <message>
        <source>连接超时(秒)：</source>
        <translation>Connection timeout (seconds):</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Coordinates</translation>
    </message>
    <message>
        <source>平面坐标</source>
        <translation>Plane coordinates</translation>
    </message>
    <message>
        <source>中央子午线(度)：</source>
        <translation>Central meridian (degrees):</translation>
    </message>
    <message>
        <source>例如 117</source>
        <translation>e.g. 117</translation>
    </message>
    <message>
        <source>北京54 七参数：</source>
        <translation>Beijing 54 seven parameters:</translation>
    </message>
    <message>
        <source>西安80 七参数：</source>
        <translation>Xian 80 seven parameters:</translation>
    </message>
    <message>
        <source>面积重叠</source>
        <translation>Overlaps</translation>
    </message>
    <message>
        <source>地块重叠</source>
        <translation>Overlapping fields</translation>
    </message>
    <message>
        <source>最小重叠比例(%)：</source>
        <translation>Least overlap share (%):</translation>
    </message>
    <message>
        <source>最小重叠面积(平方米)：</source>
        <translation>Least overlap area (m²):</translation>
    </message>
    <message>
        <source>结算单位</source>
        <translation>Payee</translation>
    </message>
    <message>
        <source>结算单、收据上的收款单位</source>
        <translation>The payee on statements and receipts</translation>
    </message>
    <message>
        <source>单位名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>地址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>收款账户：</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>开户行与账号，或收款码说明</source>
        <translation>Bank and account number, or how to pay by QR code</translation>
    </message>
    <message>
        <source>设置保存在 %1。结算单位的更改立即生效，其余设置在重新启动程序后生效。</source>
        <translation>The settings are kept in %1. Changes to the payee take effect at once, the others when the program starts again.</translation>
    </message>
    <message>
        <source>
该文件中有无法读取的行，保存时保持原样：
%1</source>
        <translation>
The file has lines that cannot be read; saving keeps them as they are:
%1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>可以启动。</source>
        <translation>It starts.</translation>
    </message>
    <message>
        <source>无法启动“%1”：请填写已安装的程序名或完整路径。</source>
        <translation>Cannot start “%1”: enter the name or full path of an installed program.</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>设置已保存，已经生效。</source>
        <translation>The settings are saved and in effect.</translation>
    </message>
    <message>
        <source>设置已保存。%1中的更改在重新启动程序后生效。
现在重新启动程序吗？</source>
        <translation>The settings are saved. The changes in %1 take effect when the program starts again.
Restart the program now?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation>Restart now</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>无法重新启动程序，请关闭后再打开。设置已保存。</source>
        <translation>Cannot restart the program; close it and open it again. The settings are saved.</translation>
    </message>
</context>
<context>
    <name>quenth::TileSchemeHandler</name>
    <message>
        <source>底图服务 %1 在 %2 秒内没有给出瓦片，没有缓存的地方留空。</source>
        <translation>The base map service %1 gave no tiles within %2 seconds; places without cached tiles stay blank.</translation>
    </message>
    <message>
        <source>底图服务 %1 返回了错误（HTTP %2），没有缓存的地方留空。</source>
        <translation>The base map service %1 returned an error (HTTP %2); places without cached tiles stay blank.</translation>
    </message>
    <message>
        <source>底图服务 %1 把瓦片请求转到了别处，没有跟随；没有缓存的地方留空。</source>
        <translation>The base map service %1 redirected the tile request elsewhere, which was not followed; places without cached tiles stay blank.</translation>
    </message>
    <message>
        <source>连不上底图服务 %1，没有缓存的地方留空。</source>
        <translation>Cannot reach the base map service %1; places without cached tiles stay blank.</translation>
    </message>
    <message>
        <source>底图服务 %1 的应答不是图片（请核对底图服务地址和密钥），没有缓存的地方留空。</source>
        <translation>The base map service %1 answered with something other than an image (check the base map service address and key); places without cached tiles stay blank.</translation>
    </message>
</context>
</TS>
