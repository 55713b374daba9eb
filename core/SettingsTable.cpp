#include "core/SettingsTable.h"

#include "core/Settings.h"

#include <QStringList>

#include <cmath>

namespace quenth {
namespace {

constexpr std::array<const SettingEntry*, 23> kTable{
    &setting::kMapHost,
    &setting::kMapKey,
    &setting::kConverterProgram,
    &setting::kDeviceGuard1,
    &setting::kDeviceGuard2,
    &setting::kArchiveUrl,
    &setting::kArchivePassword,
    &setting::kArchiveConnectTimeout,
    &setting::kPlaneCentralMeridian,
    &setting::kPlaneBeijing54ToWgs84,
    &setting::kPlaneXian80ToWgs84,
    &setting::kBaseMapMbTiles,
    &setting::kBaseMapUrl,
    &setting::kBaseMapKey,
    &setting::kBaseMapAttribution,
    &setting::kBaseMapCacheMb,
    &setting::kBaseMapCacheDays,
    &setting::kOverlapsMinPercent,
    &setting::kOverlapsMinM2,
    &setting::kSenderName,
    &setting::kSenderPhone,
    &setting::kSenderAddress,
    &setting::kSenderAccount,
};

}  // namespace

QString SettingEntry::Default() const {
    if (IsNumeric()) return std::isnan(defaultNumber) ? QString() : QString::number(defaultNumber);
    return QString::fromUtf8(defaultText);
}

QString SettingEntry::Message() const { return QCoreApplication::translate("quenth::Settings", message); }

QString SettingEntry::Value(const Settings& settings) const { return settings.Value(Key(), Default()); }

std::optional<double> SettingEntry::Number(const QString& value) const {
    bool ok = false;
    double v = 0;
    if (type == SettingType::Integer)
        v = value.trimmed().toInt(&ok);
    else if (type == SettingType::Number)
        v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < minimum || v > maximum) return std::nullopt;
    return v;
}

std::optional<double> SettingEntry::Number(const Settings& settings) const { return Number(settings.Value(Key())); }

int SettingEntry::Integer(const Settings& settings) const {
    return static_cast<int>(Number(settings).value_or(defaultNumber));
}

std::optional<QString> SettingEntry::Problem(const QString& value) const {
    switch (type) {
    case SettingType::GuardWord: {
        QString what;
        if (!ParseGuardWord(value, &what)) return what;
        return std::nullopt;
    }
    case SettingType::Integer:
    case SettingType::Number:
        if (!Number(value)) return Message();
        return std::nullopt;
    case SettingType::DatumShift:
        if (!ParseDatumShift(value)) return Message();
        return std::nullopt;
    case SettingType::Text:
    case SettingType::Host:
    case SettingType::Program:
    case SettingType::Location:
    case SettingType::Path:
    case SettingType::UrlTemplate: return std::nullopt;
    }
    return std::nullopt;
}

std::span<const SettingEntry* const> SettingsTable() { return kTable; }

const SettingEntry* FindSetting(QStringView groupKey) {
    for (const SettingEntry* entry : kTable)
        if (groupKey == QLatin1String(entry->key)) return entry;
    return nullptr;
}

std::optional<std::array<double, 7>> ParseDatumShift(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3 && parts.size() != 7) return std::nullopt;
    std::array<double, 7> values{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const double v = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return std::nullopt;
        values[std::size_t(i)] = v;
    }
    return values;
}

}  // namespace quenth
