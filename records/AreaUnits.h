#pragma once
// Areas in the units the instrument offers: square metres, mu, big mu and
// hectares, and how each place that shows an area rounds it.
//
// The statutory mu is 10000/15 m² (666.67); the instrument divides by 667
// and writes that into its record files.  The program uses the instrument's
// mu everywhere, so that a total in the ledger agrees with the record files
// it sums.
#include <cmath>

namespace quenth {

inline constexpr double kSquareMetresPerMu = 667.0;
inline constexpr double kSquareMetresPerBigMu = 1000.0;
inline constexpr double kSquareMetresPerHectare = 10000.0;

constexpr double SquareMetresToMu(double squareMetres) { return squareMetres / kSquareMetresPerMu; }
constexpr double SquareMetresToBigMu(double squareMetres) { return squareMetres / kSquareMetresPerBigMu; }
constexpr double SquareMetresToHectares(double squareMetres) { return squareMetres / kSquareMetresPerHectare; }

// The record files hold mu, big mu and hectares as the instrument computes
// them, in single precision, then written with two decimals.
inline constexpr int kRecordFileAreaDecimals = 2;
constexpr double InstrumentPrecision(double area) { return double(float(area)); }

// Decimals of each place that shows areas.
struct AreaDecimals {
    int squareMetres, mu, hectares;
};
// The ledger's table and totals line; its CSV/XLSX hold what the table shows.
inline constexpr AreaDecimals kLedgerAreaDecimals{1, 2, 4};
// quenth-cli archive totals (its list gives mu alike, square metres as stored).
inline constexpr AreaDecimals kCliAreaDecimals{0, 2, 2};

// value rounded to decimals, for files that keep numbers (CSV, XLSX) and so
// should hold what a table shows.
inline double RoundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace quenth
