/*
 * Checks the table of output formats against the GDAL library actually linked. Each row's driver
 * is looked up by name and its metadata asked for vector support, file creation and the row's
 * extension. The same loop then checks that the command-line flags are unique and that lookups by
 * format and by flag lead back to the row.
 */
#include "geo/OgrSupport.h"
#include "geo/OutputFormats.h"

#include <QStringList>

#include <gdal_priv.h>
#include <gtest/gtest.h>

namespace quenth {
namespace {

QStringList DriverExtensions(GDALDriver& driver) {
    const char* list = driver.GetMetadataItem(GDAL_DMD_EXTENSIONS);
    // The plural item lists several extensions separated by spaces; some drivers set only the
    // singular one.
    if (!list) list = driver.GetMetadataItem(GDAL_DMD_EXTENSION);
    return QString::fromLatin1(list ? list : "").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A row that names a driver GDAL lacks, or pairs it with an extension the
// driver does not write, fails only when a user picks that format.
TEST(OutputFormatsTest, EveryRowNamesAVectorDriverThatWritesItsExtension) {
    RegisterGdalDriversOnce();
    QStringList flags;
    for (const OutputFormatSpec& spec : kOutputFormats) {
        SCOPED_TRACE(spec.name);
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(spec.driver);
        // Ends the test here, because the checks below dereference the driver.
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(CPLFetchBool(driver->GetMetadata(), GDAL_DCAP_VECTOR, false));
        EXPECT_TRUE(CPLFetchBool(driver->GetMetadata(), GDAL_DCAP_CREATE, false));
        EXPECT_TRUE(DriverExtensions(*driver).contains(QString::fromLatin1(spec.extension)))
            << DriverExtensions(*driver).join(' ').toStdString();
        EXPECT_TRUE(spec.records || spec.archive) << "no writer takes it";
        EXPECT_TRUE(!spec.ledgerTable || spec.archive);
        EXPECT_FALSE(flags.contains(QString::fromLatin1(spec.cliFlag))) << "one flag, two formats";
        flags << QString::fromLatin1(spec.cliFlag);
        // Comparing addresses proves the lookup returns this very row, not an equal copy or
        // another row with the same format.
        EXPECT_EQ(&SpecOf(spec.format), &spec);
        EXPECT_EQ(FormatOfCliFlag(QString::fromLatin1(spec.cliFlag), &OutputFormatSpec::records),
                  spec.records ? std::optional(spec.format) : std::nullopt);
    }
}

}  // namespace
}  // namespace quenth
