#pragma once
// quenth-cli archive import-fields FILE…: fields from GIS files into the
// archive (archive/FieldImport.h), each file in one transaction.
#include "archive/FieldImport.h"
#include "core/CommandLine.h"

#include <QStringList>

#include <optional>

namespace quenth {
class ParcelArchive;
}

namespace quenth::cli {

// The options of import-fields (--datum, --crs, --encoding, --zone, --map)
// as the importer takes them; nothing and what is wrong otherwise.
std::optional<FieldImportOptions> ReadFieldImportOptions(const CommandLine& line, QString* fault);

// Imports the files one after the other, telling what each added, the
// coordinate system and the datum taken, and each feature not taken.
// 0 when every feature of every file was taken, else 1.
int ImportFields(ParcelArchive& archive, const QStringList& files, const FieldImportOptions& options);

}  // namespace quenth::cli
