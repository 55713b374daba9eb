#include "export/DxfFile.h"

#include "geo/EllipsoidOffsets.h"

#include "core/OutputFiles.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <dl_attributes.h>
#include <dl_dxf.h>
#include <dl_entities.h>
#include <dl_writer_ascii.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace quenth {
namespace {

// dxflib's ASCII writer flushes the file after every number, which makes a
// 10,000-point drawing cost some 70,000 write calls.  This writer formats
// numbers exactly as dxflib does and leaves the buffering to the stream.
class UnflushedWriter final : public DL_WriterA {
public:
    explicit UnflushedWriter(const char* file) : DL_WriterA(file, DL_Codes::AC1015) {}

    void dxfReal(int gc, double value) const override {
        char str[512];
        std::snprintf(str, sizeof str, "%.16f", value);
        DL_WriterA::strReplace(str, ',', '.');  // a locale with a decimal comma
        // Trailing zeros go, but one digit stays after the point: 100.0, 2.5.
        const int length = static_cast<int>(std::strlen(str));
        bool dot = false;
        int end = -1;
        for (int i = 0; i < length; ++i) {
            if (str[i] == '.') {
                dot = true;
                end = i + 2;
            } else if (dot && str[i] != '0') {
                end = i + 1;
            }
        }
        if (end > 0 && end < length) str[end] = '\0';
        DL_WriterA::dxfString(gc, str);
    }
};

// dxflib sets the text style handle of the dimension style only when a style
// named "Standard" is written; ours is "standard", so the handle would be read
// uninitialised and the DIMSTYLE would point at a random handle, different in
// every file.  Building the DL_Dxf in zeroed storage makes it 0, the null
// reference, every time.
class ZeroedDxf {
public:
    ZeroedDxf() : dxf_(new (storage_) DL_Dxf()) {}
    ~ZeroedDxf() { dxf_->~DL_Dxf(); }
    ZeroedDxf(const ZeroedDxf&) = delete;
    ZeroedDxf& operator=(const ZeroedDxf&) = delete;
    DL_Dxf& operator*() { return *dxf_; }

private:
    alignas(DL_Dxf) unsigned char storage_[sizeof(DL_Dxf)] = {};
    DL_Dxf* dxf_;
};

void OpenFailed() {
    std::printf("Cannot open file '.dxf'                for writing.\n");
    std::fflush(stdout);
}

}  // namespace

DrawingPoint DxfDrawingPoint(const PointPair& p0, const PointPair& p) {
    const double x = ParallelOffset(p0.lat, p0.lon, p.lat, p.lon);
    const double y = -MeridianOffset(p0.lat, p0.lon, p.lat, p.lon);
    return {x + 100, y + 100};
}

namespace {

// The fixed tables and blocks, then one LINE per point: the first at the
// centre (100, 100), each further one from the previous point to the next.
void WriteDrawing(DL_Dxf& dxf, DL_WriterA& dw, const PointPair* points, int count) {
    dxf.writeHeader(dw);
    dw.sectionEnd();

    dw.sectionTables();
    dxf.writeVPort(dw);

    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw.tableEnd();

    dw.tableLayers(3);
    const struct {
        const char* name;
        int colour;
    } layers[] = {{"0", 250}, {"mainlayer", 1}, {"anotherlayer", 250}};
    for (const auto& layer : layers) {
        dxf.writeLayer(dw, DL_LayerData(layer.name, 0, false),
                       DL_Attributes(std::string(), layer.colour, -1, 100, "CONTINUOUS", -1));
    }
    dw.tableEnd();

    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();

    dxf.writeView(dw);
    dxf.writeUcs(dw);

    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();

    dxf.writeDimStyle(dw, 1.0, 1.0, 1.0, 1.0, 1.0);

    dxf.writeBlockRecord(dw);
    dxf.writeBlockRecord(dw, "myblock1");
    dxf.writeBlockRecord(dw, "myblock2");
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1", "myblock2"}) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.sectionEnd();

    dw.sectionEntities();
    const DL_Attributes lineAttributes("mainlayer", 256, -1, -1, "BYLAYER", -1);
    if (count > 0) {
        const PointPair p0 = points[0];
        DrawingPoint previous{100.0, 100.0};
        for (int i = 0; i < count; ++i) {
            const DrawingPoint d = DxfDrawingPoint(p0, points[i]);
            dxf.writeLine(dw, DL_LineData(previous.x, previous.y, 0.0, d.x, d.y, 0.0), lineAttributes);
            previous = d;
        }
    }
    dw.sectionEnd();

    dxf.writeObjects(dw, "");
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
}

}  // namespace

namespace {

bool WriteDxfStockAt(const QString& path, const PointPair* points, int count);

bool WriteDxfAt(const QString& path, const PointPair* points, int count) {
    ZeroedDxf zeroed;
    DL_Dxf& dxf = *zeroed;
    // The unflushed writer bypasses out(), which would set the version.
    if (dxf.getVersion() != DL_Codes::AC1015) return WriteDxfStockAt(path, points, count);
    // Linux file names are bytes; encodeName gives the UTF-8 form, so Chinese
    // names open without any locale switch.
    UnflushedWriter dw(QFile::encodeName(path).constData());
    if (dw.openFailed()) {
        OpenFailed();
        return false;
    }
    WriteDrawing(dxf, dw, points, count);
    dw.close();
    return true;
}

bool WriteDxfStockAt(const QString& path, const PointPair* points, int count) {
    ZeroedDxf zeroed;
    DL_Dxf& dxf = *zeroed;
    // Linux file names are bytes; encodeName gives the UTF-8 form.
    std::unique_ptr<DL_WriterA> dw(dxf.out(QFile::encodeName(path).constData(), DL_Codes::AC1015));
    if (!dw) {
        OpenFailed();
        return false;
    }
    WriteDrawing(dxf, *dw, points, count);
    dw->close();
    return true;
}

// The drawing is made in a folder of its own beside the target and renamed
// over it when complete; a target that cannot be written fails as an open.
bool WriteThroughStaging(const QString& path, const std::function<bool(const QString&)>& write) {
    const QFileInfo target(path);
    StagingFolder staging(target.absolutePath());
    if (!staging.isValid() || OutputRefusal(path) || target.isDir()) {
        OpenFailed();
        return false;
    }
    if (!write(staging.FilePath(target.fileName()))) return false;
    return staging.Publish(nullptr, nullptr);
}

}  // namespace

bool WriteDxfFile(const QString& path, const PointPair* points, int count) {
    return WriteThroughStaging(path, [&](const QString& at) { return WriteDxfAt(at, points, count); });
}

bool WriteDxfFileStock(const QString& path, const PointPair* points, int count) {
    return WriteThroughStaging(path, [&](const QString& at) { return WriteDxfStockAt(at, points, count); });
}

}  // namespace quenth
