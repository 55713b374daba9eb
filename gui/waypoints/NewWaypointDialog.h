#pragma once
// "新建航点": a longitude and a latitude typed in degrees.  The
// dialog rejects nothing; the handler judges the values.
#include <QDialog>
#include <QString>

class QLineEdit;

namespace quenth {

// The controls of the dialog, with their numbers in its layout (kept as the
// widgets' "ctrlId" property).
enum class NewWaypointControl : int {
    CreateButton = 1,
    GiveUpButton = 2,
    LongitudeEdit = 1037,
    LatitudeEdit = 1038,
    LongitudeLabel = 1040,
    LatitudeLabel = 1041,
    LongitudeUnit = 1042,
    LatitudeUnit = 1043,
    LongitudeExample = 1044,
    LatitudeExample = 1045,
};

class NewWaypointDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewWaypointDialog(QWidget* parent = nullptr);
    ~NewWaypointDialog() override;

    // The control, nullptr when there is none.
    QWidget* Control(NewWaypointControl id) const;

    QLineEdit* longitudeEdit = nullptr;
    QLineEdit* latitudeEdit = nullptr;
    double newLongitude = 0.0;
    double newLatitude = 0.0;
    QString longitudeText;
    QString latitudeText;

    // "新建": takes both texts, parses them and closes with Accepted.
    void accept() override;
};

}  // namespace quenth
