#pragma once
// The recorder models of the definition editor: the list with add, delete
// and moving up and down, and for the selected model its name, driver
// engine, encoders and switches. Every edit goes into the editor's copy.
// The list's lines stand for the models by position.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDataDefine;
class TDataDefineRdItem;
class TFrameDefineRdEncode;
class TFrameDefineRdEtc;

class TFrameDefineRd : public QWidget {
    Q_OBJECT

public:
    explicit TFrameDefineRd(QWidget* parent = nullptr);

    TDataDefine* Definitions = nullptr;        // the editor's copy (not owned)
    TDataDefineRdItem* Current = nullptr;      // the model shown; nullptr: none

    void Init();
    void FillEngines();
    // Refills the list, keeping the selected line; shows the first model
    // when no line is left selected.
    void ShowList();
    void RefreshNames();
    void ShowItem(TDataDefineRdItem* definition);
    void SelectEngine();
    // Selects the model at index and shows it.
    void SelectModel(int index);

    QListWidget* LBoxRd;
    QPushButton* BtnAdd;
    QPushButton* BtnDel;
    QPushButton* BtnUp;
    QPushButton* BtnDown;
    QWidget* PanelClient;
    QLineEdit* EditName;
    QComboBox* CBoxEngine;
    QTabWidget* PageControl;
    TFrameDefineRdEncode* FrameDefineRdEncode1;
    TFrameDefineRdEtc* FrameDefineRdEtc1;

private:
    // No frame holds a model any more.
    void ShowNone();
    void BtnAddClick();
    void BtnDelClick();
    void Move(int delta);
};
