<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>quenth::Archive</name>
    <message>
        <source>该记录的数值已存档，但没有几何图形。</source>
        <translation> The record&apos;s values are archived, but without a geometry.</translation>
    </message>
    <message>
        <source>表 %1 没有 %2 列</source>
        <translation>table %1 has no column %2</translation>
    </message>
    <message>
        <source>表 %1 有本程序不认识的列 %2</source>
        <translation>table %1 has a column %2 this program does not know</translation>
    </message>
    <message>
        <source>档案正被其他程序使用，请稍后再试</source>
        <translation>the archive is in use by another program; try again later</translation>
    </message>
    <message>
        <source>所在的文件系统是只读的</source>
        <translation>its file system is read-only</translation>
    </message>
    <message>
        <source>文件权限为只读</source>
        <translation>the file&apos;s permissions are read-only</translation>
    </message>
    <message>
        <source>所在的文件夹不允许写入</source>
        <translation>its folder does not allow writing</translation>
    </message>
    <message>
        <source>档案上次写入时中断，只读时无法恢复；请在可写的位置打开一次</source>
        <translation>the archive&apos;s last write was interrupted and cannot be recovered while read-only; open it once where it can be written</translation>
    </message>
    <message>
        <source>这是 %1 文件</source>
        <translation>this is a %1 file</translation>
    </message>
    <message>
        <source>这是另一个程序的 GeoPackage</source>
        <translation>this is another program&apos;s GeoPackage</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>无法识别的文件</source>
        <translation>unrecognised file</translation>
    </message>
    <message>
        <source>不是本程序的作业档案（%1），未作任何改动</source>
        <translation>not this program&apos;s archive (%1); nothing was changed</translation>
    </message>
    <message>
        <source>GDAL 没有 GeoPackage 驱动</source>
        <translation>GDAL has no GeoPackage driver</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>缺少图层 %1</source>
        <translation>the layer %1 is missing</translation>
    </message>
    <message>
        <source>记录标识无效</source>
        <translation>invalid record key</translation>
    </message>
    <message>
        <source>第 %1 行（%2）</source>
        <translation>row %1 (%2)</translation>
    </message>
    <message>
        <source>单元格超出 %1 字，已截断：%2</source>
        <translation>cells longer than %1 characters were cut: %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>无法读取面记录的空间索引（%1）</source>
        <translation>cannot read the spatial index of the area records (%1)</translation>
    </message>
    <message>
        <source>[overlaps] %1 无法读取（%2），使用默认值 %3</source>
        <translation>[overlaps] %1 cannot be read (%2); using the default %3</translation>
    </message>
    <message>
        <source>[overlaps] %1 = %2：%3，使用默认值 %4</source>
        <translation>[overlaps] %1 = %2: %3; using the default %4</translation>
    </message>
    <message>
        <source>[overlaps] %1 = %2 不是不小于 0 的数，使用默认值 %3</source>
        <translation>[overlaps] %1 = %2 is not a number of at least 0; using the default %3</translation>
    </message>
    <message>
        <source>缺少图层 areas</source>
        <translation>the layer areas is missing</translation>
    </message>
    <message>
        <source>档案未打开</source>
        <translation>the archive is not open</translation>
    </message>
    <message>
        <source>档案写入失败（%1）：%2</source>
        <translation>Writing the archive failed (%1): %2</translation>
    </message>
    <message>
        <source>档案是只读的（%1）</source>
        <translation>the archive is read-only (%1)</translation>
    </message>
    <message>
        <source>档案是只读的（%1），不能收款</source>
        <translation>the archive is read-only (%1); no payment can be recorded</translation>
    </message>
    <message>
        <source>档案无法使用（%1）：%2</source>
        <translation>The archive cannot be used (%1): %2</translation>
    </message>
    <message>
        <source>作业档案</source>
        <translation>the archive</translation>
    </message>
    <message>
        <source>，而它是旧版本的档案：请在可写的位置打开一次，加上收费各列</source>
        <translation>, and it is an archive of an older version: open it once where it can be written, to add the billing columns</translation>
    </message>
    <message>
        <source>档案不存在</source>
        <translation>the archive does not exist</translation>
    </message>
    <message>
        <source>无法为档案加上收费各列（%1）</source>
        <translation>cannot add the billing columns to the archive (%1)</translation>
    </message>
    <message>
        <source>无法连接档案数据库（%1）</source>
        <translation>cannot connect to the archive database (%1)</translation>
    </message>
    <message>
        <source>档案不存在（数据库中没有 areas、lines、points 表）</source>
        <translation>the archive does not exist (the database has no areas, lines or points table)</translation>
    </message>
    <message>
        <source>档案删除失败（%1）：%2</source>
        <translation>Deleting from the archive failed (%1): %2</translation>
    </message>
    <message>
        <source>档案查询失败（%1）：%2</source>
        <translation>Reading the archive failed (%1): %2</translation>
    </message>
    <message>
        <source>档案缺少图层 areas 的要素编号或几何列</source>
        <translation>the archive&apos;s layer areas lacks its feature ID or geometry column</translation>
    </message>
    <message>
        <source>无法授予权限（%1）：%2</source>
        <translation>Cannot grant the rights (%1): %2</translation>
    </message>
    <message>
        <source>无法导出到 %1：%2</source>
        <translation>Cannot export to %1: %2</translation>
    </message>
    <message>
        <source>档案不能导出为 %1</source>
        <translation>the archive cannot be exported as %1</translation>
    </message>
    <message>
        <source>GDAL 没有 %1 驱动</source>
        <translation>GDAL has no %1 driver</translation>
    </message>
    <message>
        <source>档案未写入（%1）：%2</source>
        <translation>Nothing was written to the archive (%1): %2</translation>
    </message>
    <message>
        <source>面积(平方米)</source>
        <translation>Area (m²)</translation>
    </message>
    <message>
        <source>面积(亩)</source>
        <translation>Area (mu)</translation>
    </message>
    <message>
        <source>周长(米)</source>
        <translation>Perimeter (m)</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>总价</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>轨迹长度(米)</source>
        <translation>Track length (m)</translation>
    </message>
    <message>
        <source>直线距离(米)</source>
        <translation>Straight distance (m)</translation>
    </message>
    <message>
        <source>长边(米)</source>
        <translation>Long side (m)</translation>
    </message>
    <message>
        <source>宽边(米)</source>
        <translation>Short side (m)</translation>
    </message>
    <message>
        <source>海拔(米)</source>
        <translation>Altitude (m)</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>%1%2：%3。该记录已存档，不计入金额合计。</source>
        <translation>%1: %2: %3. The record is archived and counts in no total.</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>quenth::Billing</name>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>地块名称</source>
        <translation>Field name</translation>
    </message>
    <message>
        <source>地点</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>作业类型</source>
        <translation>Work type</translation>
    </message>
    <message>
        <source>单价(元/亩)</source>
        <translation>Price (yuan/mu)</translation>
    </message>
    <message>
        <source>已收</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>数值异常</source>
        <translation>Invalid values</translation>
    </message>
</context>
<context>
    <name>quenth::Device</name>
    <message>
        <source>设备 %1 已找到，但没有读写权限：请安装 packaging/70-quenth-instrument.rules（sudo cmake --install build --prefix /usr，或复制到 /etc/udev/rules.d/），再运行 sudo udevadm control --reload &amp;&amp; sudo udevadm trigger，然后重新插入设备</source>
        <translation>The instrument %1 was found, but may not be read or written: install packaging/70-quenth-instrument.rules (sudo cmake --install build --prefix /usr, or copy it to /etc/udev/rules.d/), then run sudo udevadm control --reload &amp;&amp; sudo udevadm trigger and plug the instrument in again</translation>
    </message>
    <message>
        <source>设备 %1 已找到，但无法打开：%2</source>
        <translation>The instrument %1 was found, but cannot be opened: %2</translation>
    </message>
</context>
<context>
    <name>quenth::FieldImport</name>
    <message>
        <source>无法导入 %1：不是 GDAL 能读取的 GIS 文件，未作任何改动（%2）</source>
        <translation>Cannot import %1: it is no GIS file GDAL can read; nothing was changed (%2)</translation>
    </message>
    <message>
        <source>格式不明</source>
        <translation>unknown format</translation>
    </message>
    <message>
        <source>%1：图层“%2”没有几何图形，未导入</source>
        <translation>%1: layer &apos;%2&apos; has no geometry; not imported</translation>
    </message>
    <message>
        <source>几何图形为空</source>
        <translation>the geometry is empty</translation>
    </message>
    <message>
        <source>几何图形的类型无法导入</source>
        <translation>the geometry&apos;s type cannot be imported</translation>
    </message>
    <message>
        <source>无法导入 %1：文件中没有带几何图形的图层，未作任何改动</source>
        <translation>Cannot import %1: the file has no layer with geometries; nothing was changed</translation>
    </message>
    <message>
        <source>要素 %1</source>
        <translation>feature %1</translation>
    </message>
    <message>
        <source>坐标不是有限的数</source>
        <translation>a coordinate is not a finite number</translation>
    </message>
    <message>
        <source>坐标无法换算到 WGS84</source>
        <translation>the coordinates cannot be converted to WGS84</translation>
    </message>
    <message>
        <source>经纬度（文件未注明坐标系）</source>
        <translation>longitude/latitude (the file names no coordinate system)</translation>
    </message>
    <message>
        <source>CGCS2000 高斯-克吕格 EPSG:%1（由坐标判断）</source>
        <translation>CGCS2000 Gauss-Krüger EPSG:%1 (told from the coordinates)</translation>
    </message>
    <message>
        <source>坐标（%1, %2）既不是经纬度，也不在可识别的高斯-克吕格投影带内</source>
        <translation>the coordinates (%1, %2) are neither longitude/latitude nor in a Gauss-Krüger zone</translation>
    </message>
    <message>
        <source>坐标超出地球范围</source>
        <translation>the coordinates are off the globe</translation>
    </message>
    <message>
        <source>按 --datum 指定</source>
        <translation>as --datum says</translation>
    </message>
    <message>
        <source>坐标不在国内偏移范围，或为平面坐标</source>
        <translation>the coordinates are outside the offset area of China, or plane coordinates</translation>
    </message>
    <message>
        <source>文件中注明</source>
        <translation>as the file says</translation>
    </message>
    <message>
        <source>与档案中仪器测量的附近地块重合最好</source>
        <translation>falls best on the instrument&apos;s fields nearby in the archive</translation>
    </message>
    <message>
        <source>无法判断，请核对位置是否正确</source>
        <translation>could not be told; check that the fields are in the right place</translation>
    </message>
    <message>
        <source>坐标基准：%1（%2）</source>
        <translation>datum: %1 (%2)</translation>
    </message>
    <message>
        <source>坐标系：%1</source>
        <translation>coordinate system: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>多边形不足三个不同的顶点</source>
        <translation>the polygon has fewer than three distinct vertices</translation>
    </message>
    <message>
        <source>多边形自相交</source>
        <translation>the polygon crosses itself</translation>
    </message>
    <message>
        <source>线不足两个不同的顶点</source>
        <translation>the line has fewer than two distinct vertices</translation>
    </message>
    <message>
        <source>%1：%2：%3，未导入</source>
        <translation>%1: %2: %3; not imported</translation>
    </message>
    <message>
        <source>无法导入 %1：文件中没有要素，未作任何改动</source>
        <translation>Cannot import %1: the file holds no features; nothing was changed</translation>
    </message>
</context>
<context>
    <name>quenth::Geo</name>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>坐标不是数字</source>
        <translation>a coordinate is not a number</translation>
    </message>
    <message>
        <source>坐标为无穷大</source>
        <translation>a coordinate is infinite</translation>
    </message>
    <message>
        <source>纬度 %1 超出 ±90°</source>
        <translation>latitude %1 is beyond ±90°</translation>
    </message>
    <message>
        <source>经度 %1 超出 ±180°</source>
        <translation>longitude %1 is beyond ±180°</translation>
    </message>
    <message>
        <source>%1的第 %2 个点无法量算：%3。</source>
        <translation>Point %2 of %1 cannot be measured: %3.</translation>
    </message>
    <message>
        <source>Y 或 X 不是有效的数字</source>
        <translation>Y or X is not a valid number</translation>
    </message>
    <message>
        <source>X %1 超出地球的范围</source>
        <translation>X %1 is beyond the Earth</translation>
    </message>
    <message>
        <source>Y %1 不带带号，需要在设置中填写中央子午线（[plane] central_meridian）</source>
        <translation>Y %1 has no zone number: enter the central meridian in the settings ([plane] central_meridian)</translation>
    </message>
    <message>
        <source>Y %1 的带号无效（6° 带为 13–23，3° 带为 25–45）</source>
        <translation>Y %1 has an invalid zone number (13–23 for 6° zones, 25–45 for 3° zones)</translation>
    </message>
    <message>
        <source>北京54坐标需要在设置中填写转换参数（[plane] beijing54_towgs84）</source>
        <translation>Beijing 54 coordinates need the transformation parameters in the settings ([plane] beijing54_towgs84)</translation>
    </message>
    <message>
        <source>西安80坐标需要在设置中填写转换参数（[plane] xian80_towgs84）</source>
        <translation>Xi&apos;an 80 coordinates need the transformation parameters in the settings ([plane] xian80_towgs84)</translation>
    </message>
    <message>
        <source>Y %1、X %2 无法换算为经纬度</source>
        <translation>Y %1, X %2 cannot be converted to longitude and latitude</translation>
    </message>
    <message>
        <source>中央子午线 %1° 的分带</source>
        <translation>the zone of central meridian %1°</translation>
    </message>
    <message>
        <source>第 %1 带</source>
        <translation>zone %1</translation>
    </message>
    <message>
        <source>Y %1 超出%2的范围（离中央子午线 %3°）</source>
        <translation>Y %1 is beyond %2 (%3° from the central meridian)</translation>
    </message>
    <message>
        <source>设置中的转换参数使点移动超过 1 千米，不予采用</source>
        <translation>the transformation parameters in the settings move a point by more than 1 km; they are not used</translation>
    </message>
</context>
<context>
    <name>quenth::GisExport</name>
    <message>
        <source>正在导出 %1 条记录…</source>
        <translation>Exporting %1 records…</translation>
    </message>
    <message>
        <source>GDAL 没有 %1 驱动</source>
        <translation>GDAL has no %1 driver</translation>
    </message>
    <message>
        <source>导出已取消。</source>
        <translation>Export cancelled.</translation>
    </message>
    <message>
        <source>无法导出到 %1：%2</source>
        <translation>Cannot export to %1: %2</translation>
    </message>
    <message>
        <source>%1 不是 GIS 文件格式</source>
        <translation>%1 is not a GIS file format</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>地块“%1”在限差内（%2 米，面积 %3%）无法简化到 %4 个顶点以内，保留了 %5 个顶点。</source>
        <translation>Field &quot;%1&quot; cannot be thinned to %4 vertices or fewer within the bounds (%2 m, area %3%); %5 vertices kept.</translation>
    </message>
    <message>
        <source>轮廓已简化：面积最大变化 %1%，顶点最大偏移 %2 米。</source>
        <translation>Outlines thinned: largest area change %1%, largest vertex shift %2 m.</translation>
    </message>
</context>
<context>
    <name>quenth::Ledger</name>
    <message>
        <source>档案是旧版本，尚无客户与收款：请在可写的位置打开一次</source>
        <translation>the archive is of an older version and has no customers or payments yet: open it once where it can be written</translation>
    </message>
    <message>
        <source>客户名称不能为空</source>
        <translation>The customer name cannot be empty</translation>
    </message>
    <message>
        <source>%1最多 %2 个字，现有 %3 个字</source>
        <translation>%1 takes at most %2 characters; it has %3</translation>
    </message>
    <message>
        <source>客户名称</source>
        <translation>Customer name</translation>
    </message>
    <message>
        <source>客户“%1”未能写入</source>
        <translation>the customer “%1” could not be written</translation>
    </message>
    <message>
        <source>客户“%1”已存在；若两者是同一人，请用合并</source>
        <translation>The customer “%1” already exists; if both are the same person, merge them</translation>
    </message>
    <message>
        <source>这个客户已被他人删除或合并</source>
        <translation>Someone else has deleted or merged this customer</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>name</translation>
    </message>
    <message>
        <source>这个客户的%1已被他人修改，现显示的是最新的值；请确认后再改。</source>
        <translation>Someone else has changed this customer&apos;s %1; the latest values are shown now. Check them before changing again.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>不能把客户与自己合并</source>
        <translation>A customer cannot be merged with itself</translation>
    </message>
    <message>
        <source>要合并的客户已被他人删除或合并</source>
        <translation>Someone else has deleted or merged the customer to merge</translation>
    </message>
    <message>
        <source>请选择客户</source>
        <translation>Choose a customer</translation>
    </message>
    <message>
        <source>请填写收款日期</source>
        <translation>Enter the payment date</translation>
    </message>
    <message>
        <source>收款金额不能为零</source>
        <translation>The payment amount cannot be zero</translation>
    </message>
    <message>
        <source>收款金额过大：%1</source>
        <translation>The payment amount is too large: %1</translation>
    </message>
    <message>
        <source>冲正须写明原因</source>
        <translation>A correction needs a reason</translation>
    </message>
    <message>
        <source>只有负数金额的冲正才能指明所冲正的收款</source>
        <translation>Only a correction (a negative amount) can name the payment it corrects</translation>
    </message>
    <message>
        <source>档案中没有客户“%1”</source>
        <translation>The archive has no customer “%1”</translation>
    </message>
    <message>
        <source>档案中没有所选的地块 %1</source>
        <translation>The archive has no selected field %1</translation>
    </message>
    <message>
        <source>所选的地块%1不是客户“%2”的</source>
        <translation>The selected field %1 is not customer “%2”&apos;s</translation>
    </message>
    <message>
        <source>所选地块没有未收的款项</source>
        <translation>The selected fields have nothing outstanding</translation>
    </message>
    <message>
        <source>冲正 %1 元后，客户“%2”的收款合计将低于零（现为 %3 元）</source>
        <translation>After correcting %1 yuan, the payments of customer “%2” would total below zero (now %3 yuan)</translation>
    </message>
    <message>
        <source>客户“%1”没有编号为 %2 的收款</source>
        <translation>Customer “%1” has no payment number %2</translation>
    </message>
    <message>
        <source>客户“%1”的收款与分配不符，无法冲正</source>
        <translation>the payments of customer “%1” do not match their allocations; cannot correct</translation>
    </message>
    <message>
        <source>%1不能为空</source>
        <translation>%1 cannot be empty</translation>
    </message>
    <message>
        <source>%1不是金额：%2</source>
        <translation>%1 is not an amount: %2</translation>
    </message>
    <message>
        <source>%1不能为负数：%2</source>
        <translation>%1 cannot be negative: %2</translation>
    </message>
    <message>
        <source>%1过大：%2</source>
        <translation>%1 is too large: %2</translation>
    </message>
    <message>
        <source>档案中没有这条记录</source>
        <translation>The archive does not have this record</translation>
    </message>
    <message>
        <source>这条记录已被他人从档案中删除</source>
        <translation>Someone else has deleted this record from the archive</translation>
    </message>
    <message>
        <source>这条记录的%1已被他人修改，现显示的是最新的值；请确认后再改。</source>
        <translation>Someone else has changed this record&apos;s %1; the latest values are shown now. Check them before changing again.</translation>
    </message>
    <message>
        <source>无法在 %1 保留档案的副本</source>
        <translation>cannot keep a copy of the archive at %1</translation>
    </message>
    <message>
        <source>金额合计超出可记的范围，请检查档案中的金额</source>
        <translation>the total of the amounts is beyond what can be recorded; check the amounts in the archive</translation>
    </message>
    <message>
        <source>档案中的累计触发器不全</source>
        <translation>the archive&apos;s total triggers are incomplete</translation>
    </message>
    <message>
        <source>档案中没有重叠地块表</source>
        <translation>the archive has no table of overlapping fields</translation>
    </message>
    <message>
        <source>缺少 Qt 的 %1 数据库驱动（Debian 软件包 %2）</source>
        <translation>Qt&apos;s %1 database driver is missing (Debian package %2)</translation>
    </message>
    <message>
        <source>该记录正由他人编辑，请稍后再试</source>
        <translation>someone else is editing this record; try again later</translation>
    </message>
    <message>
        <source>没有修改档案的权限</source>
        <translation>no right to change the archive</translation>
    </message>
    <message>
        <source>档案的图层 areas 没有几何列</source>
        <translation>the archive&apos;s layer areas has no geometry column</translation>
    </message>
    <message>
        <source>数据库中没有角色“%1”</source>
        <translation>the database has no role “%1”</translation>
    </message>
    <message>
        <source>角色“%1”是档案的所有者，已有全部权限</source>
        <translation>the role “%1” owns the archive and has every right already</translation>
    </message>
    <message>
        <source>数据库中还没有档案</source>
        <translation>the database has no archive yet</translation>
    </message>
    <message>
        <source>档案文件不存在</source>
        <translation>the archive file does not exist</translation>
    </message>
    <message>
        <source>无法使用 SQLite 连接</source>
        <translation>cannot use the SQLite connection</translation>
    </message>
    <message>
        <source>GeoPackage 档案没有角色；角色只在团队数据库（PostgreSQL）中授予</source>
        <translation>a GeoPackage archive has no roles; roles are granted only in a team database (PostgreSQL)</translation>
    </message>
    <message>
        <source>数据库错误</source>
        <translation>database error</translation>
    </message>
</context>
<context>
    <name>quenth::LedgerColumns</name>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source> 等 %1 块</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>面积(平方米)</source>
        <translation>Area (m²)</translation>
    </message>
    <message>
        <source>面积(亩)</source>
        <translation>Area (mu)</translation>
    </message>
    <message>
        <source>周长/长度(米)</source>
        <translation>Perimeter/length (m)</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>总价</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>椭球面积(平方米)</source>
        <translation>Ellipsoid area (m²)</translation>
    </message>
    <message>
        <source>面积差(%)</source>
        <translation>Area difference (%)</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>地块名称</source>
        <translation>Field name</translation>
    </message>
    <message>
        <source>地点</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>作业类型</source>
        <translation>Work type</translation>
    </message>
    <message>
        <source>单价(元/亩)</source>
        <translation>Price (yuan/mu)</translation>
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
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>重叠</source>
        <translation>Overlap</translation>
    </message>
</context>
<context>
    <name>quenth::Map</name>
    <message>
        <source>底图服务地址中应有 {z}、{x}、{y}（或 {TileMatrix}、{TileCol}、{TileRow}）。</source>
        <translation>The base map&apos;s address needs {z}, {x}, {y} (or {TileMatrix}, {TileCol}, {TileRow}).</translation>
    </message>
    <message>
        <source>底图服务地址应以 http:// 或 https:// 开头。</source>
        <translation>The base map&apos;s address must start with http:// or https://.</translation>
    </message>
    <message>
        <source>底图服务地址中的服务器名无效。</source>
        <translation>The server name in the base map&apos;s address is invalid.</translation>
    </message>
    <message>
        <source>找不到地图库文件 %1（请安装软件包 libjs-leaflet）</source>
        <translation>The map library file %1 is missing (install the package libjs-leaflet)</translation>
    </message>
    <message>
        <source>连不上地图服务：服务器拒绝了连接。</source>
        <translation>Cannot reach the map service: the server refused the connection.</translation>
    </message>
    <message>
        <source>连不上地图服务：找不到服务器，这台电脑可能没有连接网络。</source>
        <translation>Cannot reach the map service: the server was not found; this computer may not be connected to the network.</translation>
    </message>
    <message>
        <source>连不上地图服务：服务器 %1 秒内没有应答。</source>
        <translation>Cannot reach the map service: the server did not answer within %1 seconds.</translation>
    </message>
    <message>
        <source>连不上地图服务：网络连接出错。</source>
        <translation>Cannot reach the map service: network error.</translation>
    </message>
    <message>
        <source>设置中没有地图密钥，地图服务拒绝了请求（HTTP %1）。</source>
        <translation>The settings have no map key, and the map service refused the request (HTTP %1).</translation>
    </message>
    <message>
        <source>地图服务拒绝了设置中的地图密钥（HTTP %1）。</source>
        <translation>The map service refused the map key in the settings (HTTP %1).</translation>
    </message>
    <message>
        <source>地图服务返回了错误（HTTP %1），没有给出地图脚本。</source>
        <translation>The map service returned an error (HTTP %1) and no map script.</translation>
    </message>
    <message>
        <source>地图服务有应答，但应答的不是地图脚本。</source>
        <translation>The map service answered, but not with the map script.</translation>
    </message>
    <message>
        <source>在地图服务的开发者控制台注册，申请一个地图密钥（浏览器端）。</source>
        <translation>Register at the map service&apos;s developer console and apply for a map key (for browsers).</translation>
    </message>
    <message>
        <source>在主窗口的右键菜单中打开“设置…”，填入地图密钥并保存。</source>
        <translation>In the main window&apos;s context menu, open “Settings…”, enter the map key and save.</translation>
    </message>
    <message>
        <source>然后重新启动本程序。</source>
        <translation>Then restart this program.</translation>
    </message>
    <message>
        <source>把这台电脑连接到互联网（网线、Wi-Fi 或手机热点）；需要登录的网络，先在浏览器中登录。</source>
        <translation>Connect this computer to the internet (cable, Wi-Fi or a phone hotspot); on a network that needs a login, log in with a browser first.</translation>
    </message>
    <message>
        <source>网络正常时仍连不上，请在“设置…”中核对地图服务地址。</source>
        <translation>If it still cannot connect while the network works, check the map service&apos;s address in “Settings…”.</translation>
    </message>
    <message>
        <source>需要登录的网络（如宾馆、机场的 Wi-Fi），先在浏览器中登录。</source>
        <translation>On a network that needs a login (such as hotel or airport Wi-Fi), log in with a browser first.</translation>
    </message>
    <message>
        <source>在“设置…”中核对地图服务地址和地图密钥；%1</source>
        <translation>Check the map service&apos;s address and the map key in “Settings…”; %1</translation>
    </message>
    <message>
        <source>还没有密钥时，到地图服务的开发者控制台申请一个（浏览器端）。</source>
        <translation>without a key yet, apply for one (for browsers) at the map service&apos;s developer console.</translation>
    </message>
    <message>
        <source>密钥无效时，到地图服务的开发者控制台重新申请一个（浏览器端）。</source>
        <translation>if the key is invalid, apply for a new one (for browsers) at the map service&apos;s developer console.</translation>
    </message>
    <message>
        <source>&lt;h1&gt;在线地图无法显示&lt;/h1&gt;
&lt;p class=&quot;cause&quot;&gt;%1&lt;/p&gt;
&lt;p&gt;解决办法：&lt;/p&gt;
&lt;ol&gt;
</source>
        <translation>&lt;h1&gt;The online map cannot be shown&lt;/h1&gt;
&lt;p class=&quot;cause&quot;&gt;%1&lt;/p&gt;
&lt;p&gt;What to do:&lt;/p&gt;
&lt;ol&gt;
</translation>
    </message>
    <message>
        <source>&lt;p&gt;密钥无误时，可能是地图服务暂时出了故障，请稍后再试。&lt;/p&gt;
</source>
        <translation>&lt;p&gt;If the key is right, the map service may be down for a while; try again later.&lt;/p&gt;
</translation>
    </message>
    <message>
        <source>&lt;p class=&quot;note&quot;&gt;地图服务：%1&lt;br&gt;记录的数值、图形和导出不受影响。&lt;/p&gt;
</source>
        <translation>&lt;p class=&quot;note&quot;&gt;Map service: %1&lt;br&gt;The records&apos; values, drawings and exports are not affected.&lt;/p&gt;
</translation>
    </message>
    <message>
        <source>底图文件 %1 不存在。</source>
        <translation>The base map file %1 does not exist.</translation>
    </message>
    <message>
        <source>底图文件 %1 无法读取。</source>
        <translation>The base map file %1 cannot be read.</translation>
    </message>
    <message>
        <source>底图文件 %1 不是 MBTiles 文件：</source>
        <translation>The base map file %1 is not an MBTiles file: </translation>
    </message>
    <message>
        <source>底图文件 %1 无法打开。</source>
        <translation>The base map file %1 cannot be opened.</translation>
    </message>
    <message>
        <source>它不是 SQLite 数据库，或者已损坏、不完整。</source>
        <translation>it is not an SQLite database, or it is damaged or incomplete.</translation>
    </message>
    <message>
        <source>其中没有 metadata 和 tiles 表。</source>
        <translation>it has no metadata and tiles tables.</translation>
    </message>
    <message>
        <source>底图文件 %1 已损坏或不完整：瓦片无法读取。</source>
        <translation>The base map file %1 is damaged or incomplete: its tiles cannot be read.</translation>
    </message>
    <message>
        <source>底图文件 %1 中没有瓦片。</source>
        <translation>The base map file %1 has no tiles.</translation>
    </message>
    <message>
        <source>底图文件 %1 中的瓦片不是 PNG、JPEG 或 WebP 图片（矢量瓦片不能用作底图）。</source>
        <translation>The tiles in the base map file %1 are not PNG, JPEG or WebP images (vector tiles cannot be used as a base map).</translation>
    </message>
    <message>
        <source>底图文件 %1 已损坏或不完整：metadata 表无法读取。</source>
        <translation>The base map file %1 is damaged or incomplete: its metadata table cannot be read.</translation>
    </message>
    <message>
        <source>无法创建瓦片缓存 %1 所在的文件夹。</source>
        <translation>Cannot create the folder of the tile cache %1.</translation>
    </message>
    <message>
        <source>瓦片缓存 %1 无法打开。</source>
        <translation>The tile cache %1 cannot be opened.</translation>
    </message>
    <message>
        <source>瓦片缓存 %1 不是 SQLite 数据库，或者已损坏。</source>
        <translation>The tile cache %1 is not an SQLite database, or it is damaged.</translation>
    </message>
    <message>
        <source>瓦片缓存 %1 无法写入，或者不是本程序的瓦片缓存。</source>
        <translation>The tile cache %1 cannot be written, or it is not this program&apos;s tile cache.</translation>
    </message>
    <message>
        <source>瓦片缓存 %1 已损坏。</source>
        <translation>The tile cache %1 is damaged.</translation>
    </message>
</context>
<context>
    <name>quenth::OutputFormats</name>
    <message>
        <source>KML 文件</source>
        <translation>KML files</translation>
    </message>
    <message>
        <source>GeoJSON 文件</source>
        <translation>GeoJSON files</translation>
    </message>
    <message>
        <source>Shapefile 文件</source>
        <translation>Shapefiles</translation>
    </message>
    <message>
        <source>GeoPackage 文件</source>
        <translation>GeoPackage files</translation>
    </message>
    <message>
        <source>CSV 文件</source>
        <translation>CSV files</translation>
    </message>
    <message>
        <source>Excel 工作簿</source>
        <translation>Excel workbooks</translation>
    </message>
</context>
<context>
    <name>quenth::Payments</name>
    <message>
        <source>现金</source>
        <translation>Cash</translation>
    </message>
    <message>
        <source>微信</source>
        <translation>WeChat</translation>
    </message>
    <message>
        <source>支付宝</source>
        <translation>Alipay</translation>
    </message>
    <message>
        <source>银行转账</source>
        <translation>Bank transfer</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>quenth::Receipt</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>地块名称</source>
        <translation>Field name</translation>
    </message>
    <message>
        <source>金额(元)</source>
        <translation>Amount (yuan)</translation>
    </message>
    <message>
        <source>收款更正</source>
        <translation>Payment correction</translation>
    </message>
    <message>
        <source>收据</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>更正的收据：</source>
        <translation>Corrected receipt: </translation>
    </message>
    <message>
        <source>更正原因：</source>
        <translation>Reason: </translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>本次收款后：</source>
        <translation>After this payment: </translation>
    </message>
    <message>
        <source>预收 %1 元（下次结算时抵扣）</source>
        <translation>credit %1 yuan (deducted at the next statement)</translation>
    </message>
    <message>
        <source>未收 %1 元</source>
        <translation>outstanding %1 yuan</translation>
    </message>
    <message>
        <source>转入预收</source>
        <translation>To credit</translation>
    </message>
    <message>
        <source>冲减预收</source>
        <translation>From credit</translation>
    </message>
    <message>
        <source>（续）</source>
        <translation> (continued)</translation>
    </message>
    <message>
        <source>交款人：</source>
        <translation>Payer: </translation>
    </message>
    <message>
        <source>日期：</source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>客户：</source>
        <translation>Customer: </translation>
    </message>
    <message>
        <source>收款方式：</source>
        <translation>Method: </translation>
    </message>
    <message>
        <source>金额（小写）：</source>
        <translation>Amount in figures: </translation>
    </message>
    <message>
        <source>金额（大写）：</source>
        <translatorcomment>The amount after this label stays in Chinese capital numerals (人民币…元整) under every language: it is the legal form of the amount on a Chinese receipt.</translatorcomment>
        <translation>Amount in words: </translation>
    </message>
    <message>
        <source>合计（%1 块地）</source>
        <translation>Total (%1 fields)</translation>
    </message>
    <message>
        <source>收款单位：</source>
        <translation>Received by: </translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone: </translation>
    </message>
    <message>
        <source>地址：</source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>账户：</source>
        <translation>Account: </translation>
    </message>
    <message>
        <source>收款人：</source>
        <translation>Payee: </translation>
    </message>
    <message>
        <source>第 %1 页 / 共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>未分配到地块</source>
        <translation>Not allocated to a field</translation>
    </message>
</context>
<context>
    <name>quenth::Records</name>
    <message>
        <source>面记录</source>
        <translation>area record</translation>
    </message>
    <message>
        <source>线记录</source>
        <translation>line record</translation>
    </message>
    <message>
        <source>点记录</source>
        <translation>point record</translation>
    </message>
</context>
<context>
    <name>quenth::Report</name>
    <message>
        <source>地块测量报告</source>
        <translation>Field survey report</translation>
    </message>
    <message>
        <source>线路测量报告</source>
        <translation>Line survey report</translation>
    </message>
    <message>
        <source>测点记录单</source>
        <translation>Point record sheet</translation>
    </message>
    <message>
        <source>北京54</source>
        <translation>Beijing 54</translation>
    </message>
    <message>
        <source>西安80</source>
        <translation>Xi&apos;an 80</translation>
    </message>
    <message>
        <source>国家2000</source>
        <translation>CGCS2000</translation>
    </message>
    <message>
        <source>北</source>
        <translation>N</translation>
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
        <source>收费</source>
        <translation>Billing</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>纬度</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>测量人：</source>
        <translation>Surveyed by: </translation>
    </message>
    <message>
        <source>委托人：</source>
        <translation>Client: </translation>
    </message>
    <message>
        <source>日期：</source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>测量时间：%1</source>
        <translation>Measured: %1</translation>
    </message>
    <message>
        <source>记录号：%1</source>
        <translation>Record: %1</translation>
    </message>
    <message>
        <source>面积(平方米)</source>
        <translation>Area (m²)</translation>
    </message>
    <message>
        <source>面积(亩)</source>
        <translation>Area (mu)</translation>
    </message>
    <message>
        <source>面积(大亩)</source>
        <translation>Area (big mu)</translation>
    </message>
    <message>
        <source>面积(公顷)</source>
        <translation>Area (ha)</translation>
    </message>
    <message>
        <source>周长(米)</source>
        <translation>Perimeter (m)</translation>
    </message>
    <message>
        <source>坡度</source>
        <translation>Slope</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>总价</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>采点个数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>椭球面积(平方米)</source>
        <translation>Ellipsoid area (m²)</translation>
    </message>
    <message>
        <source>轮廓自相交，无法计算</source>
        <translation>the outline crosses itself; cannot be computed</translation>
    </message>
    <message>
        <source>面积差</source>
        <translation>Area difference</translation>
    </message>
    <message>
        <source>轨迹长度(米)</source>
        <translation>Track length (m)</translation>
    </message>
    <message>
        <source>直线距离(米)</source>
        <translation>Straight distance (m)</translation>
    </message>
    <message>
        <source>椭球长度(米)</source>
        <translation>Ellipsoid length (m)</translation>
    </message>
    <message>
        <source>坐标系</source>
        <translation>Coordinate system</translation>
    </message>
    <message>
        <source>高程(米)</source>
        <translation>Height (m)</translation>
    </message>
    <message>
        <source>%1 不是记录文件</source>
        <translation>%1 is not a record file</translation>
    </message>
    <message>
        <source>客户</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>地块名称</source>
        <translation>Field name</translation>
    </message>
    <message>
        <source>地点</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>作业类型</source>
        <translation>Work type</translation>
    </message>
    <message>
        <source>收费单价(元/亩)</source>
        <translation>Price (yuan/mu)</translation>
    </message>
    <message>
        <source>按仪器单价</source>
        <translation>at the instrument&apos;s unit price</translation>
    </message>
    <message>
        <source>应收(元)</source>
        <translation>Due (yuan)</translation>
    </message>
    <message>
        <source>已收(元)</source>
        <translation>Paid (yuan)</translation>
    </message>
    <message>
        <source>%1 %2（续）</source>
        <translation>%1 %2 (continued)</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>report</translation>
    </message>
    <message>
        <source>没有可写的记录</source>
        <translation>no record to write</translation>
    </message>
    <message>
        <source>正在生成报告…</source>
        <translation>Making the report…</translation>
    </message>
    <message>
        <source>第 %1 页 / 共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>无法生成%1 %2：%3</source>
        <translation>Cannot make the %1 %2: %3</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
</context>
<context>
    <name>quenth::Statement</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>地块名称</source>
        <translation>Field name</translation>
    </message>
    <message>
        <source>地点</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>作业类型</source>
        <translation>Work type</translation>
    </message>
    <message>
        <source>图形</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>亩</source>
        <translation>Mu</translation>
    </message>
    <message>
        <source>单价(元/亩)</source>
        <translation>Yuan/mu</translation>
    </message>
    <message>
        <source>金额(元)</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>收款单号</source>
        <translation>Receipt no.</translation>
    </message>
    <message>
        <source>方式</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>更正第 %1 号</source>
        <translation>corrects no. %1</translation>
    </message>
    <message>
        <source>更正</source>
        <translation>correction</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>交款人：</source>
        <translation>paid by: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>结算单位：</source>
        <translation>Issued by: </translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone: </translation>
    </message>
    <message>
        <source>地址：</source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>收款账户：</source>
        <translation>Account: </translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1 起</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>截至 %1</source>
        <translation>until %1</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>all</translation>
    </message>
    <message>
        <source>结算单</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>客户：</source>
        <translation>Customer: </translation>
    </message>
    <message>
        <source>结算期间：</source>
        <translation>Period: </translation>
    </message>
    <message>
        <source>制表日期：</source>
        <translation>Issued on: </translation>
    </message>
    <message>
        <source>结算单（续）&#x3000;客户：</source>
        <translation>Statement (continued)  Customer: </translation>
    </message>
    <message>
        <source>北</source>
        <translation>N</translation>
    </message>
    <message>
        <source>合计（%1 块）</source>
        <translation>Total (%1 fields)</translation>
    </message>
    <message>
        <source>收款合计（%1 笔）</source>
        <translation>Payments total (%1)</translation>
    </message>
    <message>
        <source>上期预收(元)</source>
        <translation>Prior credit</translation>
    </message>
    <message>
        <source>上期结欠(元)</source>
        <translation>Prior due</translation>
    </message>
    <message>
        <source>本期应收(元)</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>本期已收(元)</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>期末预收(元)</source>
        <translation>Credit</translation>
    </message>
    <message>
        <source>期末未收(元)</source>
        <translation>Outstanding</translation>
    </message>
    <message>
        <source>本期合计（大写）：</source>
        <translatorcomment>The amount after this label stays in Chinese capital numerals (人民币…元整) under every language: it is the legal form of the amount on a Chinese receipt.</translatorcomment>
        <translation>Total this period in words: </translation>
    </message>
    <message>
        <source>期末预收（大写）：</source>
        <translatorcomment>The amount after this label stays in Chinese capital numerals (人民币…元整) under every language: it is the legal form of the amount on a Chinese receipt.</translatorcomment>
        <translation>Credit at the end in words: </translation>
    </message>
    <message>
        <source>期末未收（大写）：</source>
        <translatorcomment>The amount after this label stays in Chinese capital numerals (人民币…元整) under every language: it is the legal form of the amount on a Chinese receipt.</translatorcomment>
        <translation>Outstanding at the end in words: </translation>
    </message>
    <message>
        <source>已收多于应收，多出的 %1 元为预收款，下次结算时抵扣。</source>
        <translation>More was paid than is due: the %1 yuan beyond is credit, deducted at the next statement.</translation>
    </message>
    <message>
        <source>结算人：</source>
        <translation>Issued by: </translation>
    </message>
    <message>
        <source>客户签字：</source>
        <translation>Signature: </translation>
    </message>
    <message>
        <source>日期：</source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>本期收款</source>
        <translation>Payments this period</translation>
    </message>
    <message>
        <source>本期没有作业</source>
        <translation>No work this period</translation>
    </message>
    <message>
        <source>本期收款：无</source>
        <translation>Payments this period: none</translation>
    </message>
    <message>
        <source>没有要结算的客户</source>
        <translation>no customer to make a statement for</translation>
    </message>
    <message>
        <source>客户“%1”的金额合计超出可记的范围，请检查档案中的金额</source>
        <translation>the total of customer “%1”&apos;s amounts is beyond what can be recorded; check the amounts in the archive</translation>
    </message>
</context>
</TS>
