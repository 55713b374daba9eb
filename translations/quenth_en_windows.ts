<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>quenth::ArchiveController</name>
    <message>
        <source>作业台账(&amp;L)...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::BrowsingMap</name>
    <message>
        <source>离线地图</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::CustomerDialog</name>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>村/地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（空）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电话(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>村/地址(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按姓名、电话或村/地址筛选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增(&amp;A)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改名(&amp;E)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电话与地址(&amp;P)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并(&amp;M)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择同一位客户的两种写法，合并为一位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把“%1”合并到“%2”：“%1”的 %3 条记录和全部收款将归入“%2”，“%1”将被删除；“%2”的电话、村/地址和备注未填的，取“%1”的。确定合并吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户“%1”已被他人修改，现在是：
%2

仍按您的修改保存吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请填写客户的姓名。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户改名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”的新名字（其 %2 条记录随之改名）：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并后保留的名字：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::ExportController</name>
    <message>
        <source>导出列表中的全部记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出到%1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到%1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据文件(*.txt)|*.txt||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图文件(*.bmp)|*.bmp||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据文件(*.gpx)|*.gpx||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAD文件(*.dxf)|*.dxf||</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::LedgerBatchDialog</name>
    <message>
        <source>批量设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选 %1 条记录中，只修改填写的项目。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作业类型(&amp;W)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单价(元/亩)(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收(元)(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::LedgerFilterBar</name>
    <message>
        <source>从(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型(&amp;K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户(&amp;U)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作业(&amp;W)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地点(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未收清(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有重叠(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只列出与其他面记录重叠的地块（门槛见设置）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索客户、地块、地点、备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有重叠(检查中…)(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::LedgerModel</name>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 的记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这条记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的“%2”已被他人修改为 %3，您的修改未保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已被他人从档案中删除。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（空）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::LedgerSummaryTab</name>
    <message>
        <source>预收 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按月份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按作业类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>汇总方式(&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（按上方的筛选条件）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作业类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>面积(亩)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（未填）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::LedgerUndo</name>
    <message>
        <source>%1（%2 条记录）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改客户（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款 %1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销（已合并客户，之前的修改不能撤销）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已%1“%2”；%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法%1“%2”：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销上一步修改 (Ctrl+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做撤销的修改 (Ctrl+Y, Ctrl+Shift+Z)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::LedgerWindow</name>
    <message>
        <source>客户(&amp;H)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户的新增、改名、合并与电话、地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款记录(&amp;J)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预收 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未收 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 条&#x3000;面积 %2 平方米 = %3 亩&#x3000;应收 %4&#x3000;已收 %5&#x3000;%6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;预收 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作业台账</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>明细</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>汇总</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除(&amp;D)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量设置(&amp;B)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款(&amp;Y)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为所选记录的客户录入一笔收款</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结算单(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存 PDF…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印预览…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出(&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出%1(&amp;%2)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出GIS到%1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报告(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>生成报告(PDF)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印报告…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总览地图(&amp;M)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在一张地图上显示按当前筛选条件的全部地块</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读取档案…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案中没有这条记录的数据文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定从档案中删除所选的 %1 条记录吗？删除后无法恢复。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在从档案中删除记录…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择有客户的记录，或在“客户”中选择一位客户。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在生成结算单…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案中还没有客户。请先在台账的“客户”一栏填写客户。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结算单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为哪位客户生成结算单？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::Map</name>
    <message>
        <source>连不上在线地图服务（可能没有网络），这里显示的是本机保存的底图。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线地图服务没有给出地图（密钥或服务出了问题），这里显示的是本机保存的底图。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::OfflineMapPage</name>
    <message>
        <source>离线地图</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::OverviewMapWindow</name>
    <message>
        <source>面记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（空）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 千米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>制图日期 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图例（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…另 %1 项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与其他地块重叠（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底图：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>经纬网格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>框选 %1 块&#x3000;%2 亩&#x3000;应收 %3&#x3000;已收 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总览地图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>着色(&amp;C)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按收款</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按作业类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适合窗口(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>框选(&amp;B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拖出一个矩形，汇总其中地块的块数、亩数、应收和已收（也可按住 Shift 拖动）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在台账中选中(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在台账中选中框内的地块</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出图片(&amp;I)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出 PDF(&amp;P)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读取档案…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总览地图页面加载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读取地块… %1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在绘制 %1 块地…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 块地。点击地块查看，按住 Shift 拖动框选汇总。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>台账的筛选条件下没有带图形的记录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1&#x3000;客户：%2&#x3000;地块：%3&#x3000;作业：%4&#x3000;时间：%5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;面积 %1 亩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;长度 %1 米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;应收 %1&#x3000;已收 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法生成地图图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG 图片(*.png)|*.png||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总览地图已保存到 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::OverviewPage</name>
    <message>
        <source>总览地图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按收款</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按作业类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收清</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部分收款</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未收款</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无应收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（无作业类型）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（无客户）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…另 %1 项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与其他地块重叠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>框选中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 亩</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::PaymentDialog</name>
    <message>
        <source>请先选择要收款的记录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选记录属于多位客户（%1），一次收款只能收一位客户的款，请只选择一位客户的记录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选记录中有未填客户的记录，请先为它们设置客户再收款。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No.%1&#x3000;%2 元&#x3000;分配到 %3 块地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;预收 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选地块</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 块，未收合计 %2 元</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部结清(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按保存时档案中的应收金额收清，不论其间是否有人改过单价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>金额(元)(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方式(&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>付款人(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分配到该客户所有未收地块，最早测量的先收(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印收据(&amp;R)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>金额：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款金额不能为 0。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收款：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户：%1&#x3000;付款人：%2&#x3000;%3&#x3000;%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;%1&#x3000;%2&#x3000;%3 元</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（未命名地块）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其中 %1 元超出所选地块的应收，记为预收，用于以后的收款。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::PaymentListDialog</name>
    <message>
        <source>收款记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>付款人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>金额</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地块</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注/更正原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录入人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录入时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印收据(&amp;R)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更正(&amp;K)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款记录不能修改：更正是一笔新的负数收款，须写明原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更正：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已录入更正：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更正收款 No.%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更正是一笔新的负数收款，原记录保持不变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>冲回金额(元)(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原因(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更正</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>冲回金额：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>金额不能为 0。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请写明更正的原因。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::ReportController</name>
    <message>
        <source>打印预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>生成报告(PDF)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印报告…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先在记录列表中选择一条记录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地块测量报告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有要打印的结算单。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结算单</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::SettingsDialog</name>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPX 转换程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序(&amp;P)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备校验字（一般无需更改）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验字 1：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验字 2：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地图与底图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线地图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地图密钥(&amp;K)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用随程序提供的密钥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地图服务地址(&amp;H)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机的 MBTiles 文件；设置后优先使用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浏览(&amp;B)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底图文件(&amp;M)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择底图文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MBTiles 底图 (*.mbtiles);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>瓦片服务地址(&amp;U)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://.../{z}/{x}/{y}.png，密钥处写 {key}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>瓦片服务密钥：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版权说明：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地图上显示的数据来源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>瓦片缓存上限(MB)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>瓦片缓存保存期(天)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案与团队</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作业档案</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案位置(&amp;A)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>留空：本机默认位置；团队数据库：PG:host=... dbname=...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库密码(&amp;W)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>建议留空，改用 ~/.pgpass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接超时(秒)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>坐标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平面坐标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中央子午线(度)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例如 117</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>北京54 七参数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>西安80 七参数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>面积重叠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地块重叠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小重叠比例(%)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小重叠面积(平方米)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结算单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结算单、收据上的收款单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收款账户：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开户行与账号，或收款码说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置保存在 %1。结算单位的更改立即生效，其余设置在重新启动程序后生效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
该文件中有无法读取的行，保存时保持原样：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可以启动。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法启动“%1”：请填写已安装的程序名或完整路径。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置已保存，已经生效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置已保存。%1中的更改在重新启动程序后生效。
现在重新启动程序吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>稍后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法重新启动程序，请关闭后再打开。设置已保存。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quenth::TileSchemeHandler</name>
    <message>
        <source>底图服务 %1 在 %2 秒内没有给出瓦片，没有缓存的地方留空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底图服务 %1 返回了错误（HTTP %2），没有缓存的地方留空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底图服务 %1 把瓦片请求转到了别处，没有跟随；没有缓存的地方留空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连不上底图服务 %1，没有缓存的地方留空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底图服务 %1 的应答不是图片（请核对底图服务地址和密钥），没有缓存的地方留空。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
