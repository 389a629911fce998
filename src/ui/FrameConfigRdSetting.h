#pragma once
// The basic settings of one configured recorder: its model, name, address,
// port, credentials, mark colour and text, and the two debugging switches.
// Edits store when they lose the focus; choices and switches when picked.
#include <functional>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TComboboxColorText;
class TDataConfigRdItem;
class TDataDefineRd;

class TFrameConfigRdSetting : public QWidget {
    Q_OBJECT

public:
    explicit TFrameConfigRdSetting(QWidget* parent = nullptr);

    TDataConfigRdItem* Item = nullptr;        // the recorder shown (not owned)
    const TDataDefineRd* Defines = nullptr;   // the models offered (not owned)
    // After the name was edited.
    std::function<void()> OnNameChanged;

    // Fills every control from Item (the model list from Defines).
    void ShowItem();
    // The controls again from Item, after a change that touched others.
    void Refresh();

    QComboBox* CBoxMatine;
    QLineEdit* EditName;
    QLineEdit* EditAdr;
    QLineEdit* EditPort;
    QCheckBox* ChkPass;
    QLineEdit* EditUser;
    QLineEdit* EditPass;
    TComboboxColorText* ColorBox;
    QLineEdit* EditMark;
    QCheckBox* ChkBoxDebugRead;
    QCheckBox* ChkBoxDebugWrite;

private:
    void CBoxMatineChoose(int index);
};
