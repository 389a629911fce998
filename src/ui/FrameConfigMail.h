#pragma once
// The mail page of the settings dialog: the SMTP account that mail
// reservations are sent through. Edits store when they lose the focus, the
// check box and the authentication choice when the user picks them.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TDataConfig;

class TFrameConfigMail : public QWidget {
    Q_OBJECT

public:
    explicit TFrameConfigMail(QWidget* parent = nullptr);

    TDataConfig* Config = nullptr;   // the settings being edited (not owned)

    void ShowConfig() { ShowValues(); }
    void ShowValues();

    QWidget* PanelMenu;
    QCheckBox* ChkBoxUsed;
    QWidget* PanelClient;
    QLineEdit* EditSmtpHost;
    QSpinBox* SpinEditPort;
    QComboBox* CBoxAuth;
    QLineEdit* EditUser;
    QLineEdit* EditPassword;
    QLineEdit* EditFromMail;
    QLineEdit* EditFromName;
};
