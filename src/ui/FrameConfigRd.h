#pragma once
// The recorder page of the settings dialog: the configured recorders with
// add and delete, and for the selected one its basic settings (with the
// connection test that reads the recorder's option lists), its channel map,
// its reservation mark colours per encoder and its mail settings. Every
// control writes into the settings being edited at once.
//
// The list's lines stand for the recorders by position; the sub-pages hold
// the recorder they show until it is deleted. The connection test drives
// a facade of its own, whose driver fills the edited recorder's option set:
// deleting that recorder, closing the dialog or freeing the page stops it
// first.
#include <memory>

#include <QWidget>

class QListWidget;
class QPushButton;
class QTabWidget;
class TDataConfig;
class TDataConfigRdItem;
class TDataDefineRd;
class TDataRdRecReserve;
class TFrameConfigRdCh;
class TFrameConfigRdEncode;
class TFrameConfigRdMail;
class TFrameConfigRdSetting;
class TGetRd;

class TFrameConfigRd : public QWidget {
    Q_OBJECT

public:
    explicit TFrameConfigRd(QWidget* parent = nullptr);
    // The test facade first, so that no answer reaches the settings.
    ~TFrameConfigRd() override;

    TDataConfig* Config = nullptr;             // the settings being edited (not owned)
    const TDataDefineRd* Defines = nullptr;    // the models (not owned)

    // ShowList, then the basic settings tab.
    void ShowConfig();
    // Refills the list, keeping the selected line (the first when none),
    // and shows its recorder; an empty list leaves the sub-pages empty and
    // disabled.
    void ShowList();
    void ShowItem(TDataConfigRdItem* entry, int index);
    // The channel and encoder sub-pages and their tabs from entry's option
    // set; the other sub-pages and the current tab are left alone.
    void ShowOptions(const TDataConfigRdItem& entry);
    void ShowSelected();
    // Every line from its recorder's current name.
    void RefreshNames();
    // Selects the recorder at index and shows it.
    void SelectRecorder(int index);
    // The connection test's driver is dropped; nothing of it arrives later.
    void StopTest();

    QListWidget* LBoxRd;
    QPushButton* BtnAdd;
    QPushButton* BtnDel;
    QTabWidget* PCtrl;
    QWidget* TabSheetConfig;
    QWidget* TabSheetCh;
    QWidget* TabSheetEncode;
    QWidget* TabSheetMail;
    QPushButton* BtnInfoGet;

    TFrameConfigRdSetting* SettingPage;
    TFrameConfigRdCh* ChannelPage;
    TFrameConfigRdEncode* EncodePage;
    TFrameConfigRdMail* MailPage;

    std::unique_ptr<TGetRd> TestRd;
    std::unique_ptr<TDataRdRecReserve> TestReserve;
    int TestIndex = -1;   // the recorder under test; -1 when none

private:
    // The sub-pages let go of the recorder they show.
    void ReleaseItem();
    void ShowNothing();
    void BtnAddClick();
    void BtnDelClick();
    void BtnInfoGetClick();
    void TestFinished();
};
