#pragma once
// Dialog 103, "新建航点": a longitude and a latitude typed in degrees.  The
// dialog rejects nothing; the handler judges the values.
#include <QDialog>
#include <QString>

class QLineEdit;

namespace quenth {

class CAddPoiDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAddPoiDialog(QWidget* parent = nullptr);
    ~CAddPoiDialog() override;

    // The control with this ID (1, 2, 1037-1045), nullptr when there is none.
    QWidget* Control(int id) const;

    QLineEdit* longitudeEdit = nullptr;  // 1037
    QLineEdit* latitudeEdit = nullptr;   // 1038
    double newLongitude = 0.0;
    double newLatitude = 0.0;
    QString longitudeText;
    QString latitudeText;

    // "新建": takes both texts, parses them and closes with OK.
    void OnOK();
};

}  // namespace quenth
