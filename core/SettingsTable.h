#pragma once
// Every setting of the program, once: its key, what kind of value it takes,
// its default, the values a reader accepts, whether it is a secret, and what
// is said of a value that is not valid.  The parser, every reader (device,
// archive, map, plane coordinates, overlaps) and the settings dialog take
// keys, defaults and checks from here, so that a value reads one way
// wherever it is read.
#include <QCoreApplication>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace quenth {

class Settings;

enum class SettingType : std::uint8_t {
    Text,         // taken as written
    Host,         // a server's name, with ":port" when not the usual one
    Program,      // a program's name or full path
    Location,     // the archive: a GeoPackage's path, or a PostgreSQL connection
    Path,         // a file: "~" for the home folder, relative to the settings file's folder
    UrlTemplate,  // a tile service's address with {z} {x} {y} to fill in
    GuardWord,    // as ParseGuardWord reads it
    Integer,      // a whole number from minimum to maximum
    Number,       // a finite number from minimum to maximum
    DatumShift,   // three or seven numbers separated by commas, as ParseDatumShift reads them
};

enum class Secrecy : std::uint8_t {
    Plain,
    // Kept out of logs and messages (settings files are written readable by
    // their owner only), and the dialog never shows the shipped value; the
    // user's own value shows as typed, since it is pasted from the service's
    // console and checked by eye.
    Secret,
    // A secret also hidden as it is typed.
    Hidden,
};

struct SettingEntry {
    const char* key = "";  // "group/key"
    SettingType type = SettingType::Text;
    // The default of a kind read as text, as a file would spell it; "" for none.
    const char* defaultText = "";
    // Integer and Number: the default (NaN for none) and the values a reader takes.
    double defaultNumber = std::numeric_limits<double>::quiet_NaN();
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    Secrecy secrecy = Secrecy::Plain;
    // Settings::Parse leaves out a line whose value is not valid and names it
    // as a line it cannot read, so that a value from a file below is used;
    // the other readers fall back to the default themselves.
    bool checkedOnRead = false;
    // What a value that is not valid should be (UTF-8, no full stop); "" when
    // the check words it itself (guard words, and the base map's file and
    // address, which the map checks).
    const char* message = "";

    QString Key() const { return QString::fromLatin1(key); }
    QString Group() const { return Key().section(QLatin1Char('/'), 0, 0); }
    QString Name() const { return Key().section(QLatin1Char('/'), 1); }
    // The default as text ("" for none).
    QString Default() const;
    QString Message() const;  // translated
    bool IsSecret() const { return secrecy != Secrecy::Plain; }
    bool IsNumeric() const { return type == SettingType::Integer || type == SettingType::Number; }

    // The value as written, or the default when the key is absent.
    QString Value(const Settings& settings) const;
    // What is wrong with value for this setting, or nullopt when it is
    // valid.  Kinds checked elsewhere (texts, paths, the archive's location,
    // the tile address) are valid here.
    std::optional<QString> Problem(const QString& value) const;
    // Integer and Number: value as a number when it is valid; nullopt otherwise.
    std::optional<double> Number(const QString& value) const;
    // Integer and Number: the setting's value when it is set and valid.
    std::optional<double> Number(const Settings& settings) const;
    // Integer: the setting's value when it is set and valid, the default otherwise.
    int Integer(const Settings& settings) const;
};

namespace setting {

inline constexpr SettingEntry kMapHost{
    .key = "map/host", .type = SettingType::Host, .defaultText = "api.tianditu.gov.cn"};
inline constexpr SettingEntry kMapKey{.key = "map/key", .secrecy = Secrecy::Secret};
inline constexpr SettingEntry kConverterProgram{
    .key = "converter/program", .type = SettingType::Program, .defaultText = "gpsbabel"};

inline constexpr SettingEntry kDeviceGuard1{
    .key = "device/guard1", .type = SettingType::GuardWord, .defaultText = "0x0416A316", .checkedOnRead = true};
inline constexpr SettingEntry kDeviceGuard2{
    .key = "device/guard2", .type = SettingType::GuardWord, .defaultText = "0x5AA55AA5", .checkedOnRead = true};

// The default location is the user's data folder (DefaultArchiveLocation),
// known only when read.
inline constexpr SettingEntry kArchiveUrl{
    .key = "archive/url",
    .type = SettingType::Location,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "设置中的档案位置无法读取（%1），本次运行不写入档案。")};
inline constexpr SettingEntry kArchivePassword{.key = "archive/password", .secrecy = Secrecy::Hidden};
inline constexpr SettingEntry kArchiveConnectTimeout{
    .key = "archive/connect_timeout",
    .type = SettingType::Integer,
    .defaultNumber = 10,
    .minimum = 1,
    .maximum = 3600,
    .checkedOnRead = true,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "连接超时应为 1 到 3600 之间的秒数")};

inline constexpr SettingEntry kPlaneCentralMeridian{
    .key = "plane/central_meridian",
    .type = SettingType::Number,
    .minimum = -180,
    .maximum = 180,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "中央子午线应为 -180 到 180 之间的度数")};
inline constexpr SettingEntry kPlaneBeijing54ToWgs84{
    .key = "plane/beijing54_towgs84",
    .type = SettingType::DatumShift,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "七参数应为以逗号分隔的 3 个或 7 个数")};
inline constexpr SettingEntry kPlaneXian80ToWgs84{
    .key = "plane/xian80_towgs84",
    .type = SettingType::DatumShift,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "七参数应为以逗号分隔的 3 个或 7 个数")};

inline constexpr SettingEntry kBaseMapMbTiles{.key = "basemap/mbtiles", .type = SettingType::Path};
inline constexpr SettingEntry kBaseMapUrl{.key = "basemap/url", .type = SettingType::UrlTemplate};
inline constexpr SettingEntry kBaseMapKey{.key = "basemap/key", .secrecy = Secrecy::Hidden};
inline constexpr SettingEntry kBaseMapAttribution{.key = "basemap/attribution"};
inline constexpr SettingEntry kBaseMapCacheMb{
    .key = "basemap/cache_mb",
    .type = SettingType::Integer,
    .defaultNumber = 200,
    .minimum = 1,
    .maximum = 100000,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "瓦片缓存上限应为 1 到 100000 之间的 MB 数")};
inline constexpr SettingEntry kBaseMapCacheDays{
    .key = "basemap/cache_days",
    .type = SettingType::Integer,
    .defaultNumber = 30,
    .minimum = 1,
    .maximum = 3650,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "瓦片缓存的保存期应为 1 到 3650 之间的天数")};

inline constexpr SettingEntry kOverlapsMinPercent{
    .key = "overlaps/min_percent",
    .type = SettingType::Number,
    .defaultNumber = 1,
    .minimum = 0,
    .maximum = 100,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "最小重叠比例应为 0 到 100 之间的数")};
inline constexpr SettingEntry kOverlapsMinM2{
    .key = "overlaps/min_m2",
    .type = SettingType::Number,
    .defaultNumber = 10,
    .minimum = 0,
    .message = QT_TRANSLATE_NOOP("quenth::Settings", "最小重叠面积应为不小于 0 的平方米数")};

// Who bills: the business named on statements and receipts (结算单位).
inline constexpr SettingEntry kSenderName{.key = "sender/name"};
inline constexpr SettingEntry kSenderPhone{.key = "sender/phone"};
inline constexpr SettingEntry kSenderAddress{.key = "sender/address"};
// Where to pay: a bank account or payment code text, as the business writes it.
inline constexpr SettingEntry kSenderAccount{.key = "sender/account"};

}  // namespace setting

// Every entry above.
std::span<const SettingEntry* const> SettingsTable();
// The entry of "group/key", or nullptr for a key the program does not read.
const SettingEntry* FindSetting(QStringView groupKey);

// A datum shift to WGS84 as PROJ's +towgs84 takes it: three numbers (a
// shift) or seven (with rotation and scale), separated by commas, each
// finite; the ones not given are 0.  nullopt otherwise.
std::optional<std::array<double, 7>> ParseDatumShift(const QString& text);

}  // namespace quenth
