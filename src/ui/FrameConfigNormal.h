#pragma once
// The general page of the settings dialog: how many days of listings are
// fetched and how many past days are kept. Each up-down click writes its
// position into the settings being edited; the edits show the stored values.
#include <QWidget>

class QLineEdit;
class TDataConfig;
class TUpDown;

class TFrameConfigNormal : public QWidget {
    Q_OBJECT

public:
    explicit TFrameConfigNormal(QWidget* parent = nullptr);

    TDataConfig* Config = nullptr;   // the settings being edited (not owned)

    void ShowConfig();
    void ShowValues();

    QLineEdit* EditReadDay;
    TUpDown* UpDownReadDay;
    QLineEdit* EditOldDay;
    TUpDown* UpDownOldDay;

private:
    void UpDownReadDayClick();
    void UpDownOldDayClick();
};
