#include "export/DxfFile.h"

#include "browse/Geodesy.h"

#include <QFile>

#include <dl_attributes.h>
#include <dl_dxf.h>
#include <dl_entities.h>
#include <dl_writer_ascii.h>

#include <cstdio>
#include <memory>

namespace quenth {

DrawingPoint DxfDrawingPoint(const PointPair& p0, const PointPair& p) {
    const double x = ParallelOffset(p0.lat, p0.lon, p.lat, p.lon);
    const double y = -MeridianOffset(p0.lat, p0.lon, p.lat, p.lon);
    return {x + 100, y + 100};
}

bool WriteDxfFile(const QString& path, const PointPair* points, int count) {
    DL_Dxf dxf;
    // Linux file names are bytes; encodeName gives the UTF-8 form, so Chinese
    // names open without any locale switch.
    std::unique_ptr<DL_WriterA> dw(dxf.out(QFile::encodeName(path).constData(), DL_Codes::AC1015));
    if (!dw) {
        std::printf("Cannot open file '.dxf'                for writing.\n");
        std::fflush(stdout);
        return false;
    }

    dxf.writeHeader(*dw);
    dw->sectionEnd();

    dw->sectionTables();
    dxf.writeVPort(*dw);

    dw->tableLinetypes(3);
    dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw->tableEnd();

    dw->tableLayers(3);
    const struct {
        const char* name;
        int colour;
    } layers[] = {{"0", 250}, {"mainlayer", 1}, {"anotherlayer", 250}};
    for (const auto& layer : layers) {
        dxf.writeLayer(*dw, DL_LayerData(layer.name, 0, false),
                       DL_Attributes(std::string(), layer.colour, -1, 100, "CONTINUOUS", -1));
    }
    dw->tableEnd();

    dw->tableStyle(1);
    dxf.writeStyle(*dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw->tableEnd();

    dxf.writeView(*dw);
    dxf.writeUcs(*dw);

    dw->tableAppid(1);
    dxf.writeAppid(*dw, "ACAD");
    dw->tableEnd();

    dxf.writeDimStyle(*dw, 1.0, 1.0, 1.0, 1.0, 1.0);

    dxf.writeBlockRecord(*dw);
    dxf.writeBlockRecord(*dw, "myblock1");
    dxf.writeBlockRecord(*dw, "myblock2");
    dw->tableEnd();
    dw->sectionEnd();

    dw->sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1", "myblock2"}) {
        dxf.writeBlock(*dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(*dw, name);
    }
    dw->sectionEnd();

    dw->sectionEntities();
    const DL_Attributes lineAttributes("mainlayer", 256, -1, -1, "BYLAYER", -1);
    if (count > 0) {
        const PointPair p0 = points[0];
        DrawingPoint previous{100.0, 100.0};
        for (int i = 0; i < count; ++i) {
            const DrawingPoint d = DxfDrawingPoint(p0, points[i]);
            dxf.writeLine(*dw, DL_LineData(previous.x, previous.y, 0.0, d.x, d.y, 0.0), lineAttributes);
            previous = d;
        }
    }
    dw->sectionEnd();

    dxf.writeObjects(*dw, "");
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    dw->close();
    return true;
}

}  // namespace quenth
