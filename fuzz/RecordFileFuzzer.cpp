// Arbitrary bytes as a record file, through every reader of record files and
// every export of a parsed record: the record file reader for each kind, the
// line reading of the record list and the details dialog, the outline
// scaling of the graph, the DXF drawing, the converter's arguments and the
// bitmap writer.
#include "FuzzSupport.h"
#include "export/BitmapFile.h"
#include "export/ConverterCommand.h"
#include "export/DxfFile.h"
#include "geo/OutlineScaling.h"
#include "records/GbkTextFile.h"
#include "records/Record.h"

#include <QFile>

#include <algorithm>
#include <vector>

using namespace quenth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString dxf = fuzz::ScratchFolder() + QStringLiteral("/out.dxf");
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // The record list takes line 2, the details dialog every line.
    GbkTextFile lines;
    lines.OpenBytes(bytes);
    QString line;
    qsizetype total = 0;
    while (lines.ReadString(line)) total += line.size() + 1;
    if (total > qsizetype(size) + 1) __builtin_trap();  // a line never outgrows its bytes

    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
        const Record record = ReadRecordBytes(bytes, kind);
        const std::vector<PointPair>& points = record.vertices;
        const int count = int(points.size());
        if (points.size() > std::size_t(kMaxRecordPoints)) __builtin_trap();
        // The graph: every pixel of a point is computed from the same scale.
        const int scale = OutlineScale(points.data(), count);
        if (scale < 1) __builtin_trap();
        for (int i = 0; i < count; ++i) (void)OutlinePixelOf(points[0], points[size_t(i)], scale);
        // The DXF drawing of a small area outline (large ones cost time, not paths).
        if (kind == kAreaRecord && count <= 16 && !WriteDxfFile(dxf, points.data(), count)) __builtin_trap();
    }

    // The converter's arguments: a record path that came from outside stays
    // one argument each, whatever it holds.
    const QString path = QString::fromUtf8(bytes.left(200));
    const QStringList arguments = ConverterArguments(kAreaRecord, PointFileOf(path), path);
    if (!arguments.contains(path)) __builtin_trap();

    // The bitmap writer on pixels from the input, at every depth.
    if (size >= 4) {
        const int width = 1 + data[0] % 64, height = 1 + data[1] % 16;
        std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = data[(i * 7) % size] * 0x010203u;
        for (int depth : {1, 4, 8, 24, 32, 30}) {
            const QByteArray file = EncodeBitmapFile({pixels.data(), width, height, width}, depth);
            const BitmapFormat format = BitmapFormatForDepth(depth);
            if (file.size() != 54 + format.colourTableBytes + BitmapRowBytes(width, format.bitsPerPixel) * height)
                __builtin_trap();
        }
    }
    return 0;
}
