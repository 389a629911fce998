#pragma once
// The reservation editor: the dialog in which the user reviews and adjusts
// one reservation before it goes to a recorder. A new booking is built
// from a programme for a recorder the user may change in the recorder list;
// a change edits a reservation a recorder's driver has just read, without
// the list. The editor sends nothing to a recorder itself: its caller sends
// the edited copy when it closes with OK. Its mail button first mails the
// reservation through the mail dialog and then closes it with OK as well.
//
// Callers use the two entry points at the bottom, which open the editor
// modally and give the OK result with the edited copy, or the two that also
// send the add or the change.
#include <QDialog>

#include <memory>
#include <vector>

#include "recorder/DataDefineRd.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;
class TDataConfigRdItem;
class TDataRdRecReserveInfo;
class TDataRdRecReserveItem;
class TDataTvScheduleItem;
class TFormMailRd;
class TFrameRdRate;
class TFrameRdRateX5;
class TFrameRdRateXD91;

class TFormRdRate : public QDialog {
    Q_OBJECT

public:
    explicit TFormRdRate(QWidget* parent = nullptr);
    ~TFormRdRate() override;

    // The reservation being edited, the editor's recorder's option set (a
    // copy) and the programme being booked (empty on the change road).
    std::unique_ptr<TDataRdRecReserveItem> Reserve;
    std::unique_ptr<TDataRdRecReserveInfo> Info;
    std::unique_ptr<TDataTvScheduleItem> Programme;
    // The editor's recorder: its index in DM->DataRd and DM->Config->ConfigRd.
    int RdIndex = 0;
    // A new booking (the recorder list is shown) or a change (it is not).
    bool New = false;

    // Fills the recorder list and selects the editor's recorder.
    void ShowRdList();
    // Makes recorder index the editor's recorder and rebuilds the
    // reservation for it.
    void SelectRd(int index);
    // Shows the panel of that recorder's model.
    void ShowPanel(const TDataConfigRdItem* entry);

    // The panel on show (nullptr before the first show).
    TFrameRdRate* CurrentPanel() const { return current_; }
    // The mail dialog while the mail button has it open; nullptr otherwise.
    TFormMailRd* MailDialog() const { return mail_; }

    void done(int result) override;

    std::vector<TFrameRdRate*> Panels;
    TFrameRdRateX5* X5Panel;
    TFrameRdRateXD91* XD91Panel;

    QWidget* PanelMenu;
    QPushButton* BtnOk;
    QPushButton* BtnMail;
    QPushButton* BtnCancel;
    QWidget* PanelClient;
    QGroupBox* GBoxRdList;
    QListWidget* LBoxRdList;
    QWidget* ScrBox;

    // --- entry points ---
    struct TEdit {
        bool Ok = false;
        int RdIndex = -1;   // the recorder chosen last
        std::unique_ptr<TDataRdRecReserveItem> Reserve;   // the edited copy
    };
    // A new booking of programme, starting on recorder rdIndex (the user may
    // pick another). Modal.
    static TEdit EditNew(QWidget* parent, const TDataTvScheduleItem& programme, int rdIndex);
    // A change of a reservation of recorder rdIndex with the option set its
    // driver read. Modal.
    static TEdit EditChange(QWidget* parent, const TDataRdRecReserveItem& reserve,
                            const TDataRdRecReserveInfo& info, int rdIndex);
    // EditNew, then on OK the add on the recorder chosen last. Gives whether
    // the add was started; an add the recorder refuses or that fails is told
    // in a box (StartRdRequest, RdRecFailure.h).
    static bool BookProgramme(QWidget* parent, const TDataTvScheduleItem& programme, int rdIndex);
    // EditChange, then on OK the change of entry reserveIndex of recorder
    // rdIndex. Gives whether the change was started; its failure is told as
    // the add's is.
    static bool ChangeReserve(QWidget* parent, const TDataRdRecReserveItem& reserve,
                              const TDataRdRecReserveInfo& info, int rdIndex, int reserveIndex);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void LBoxRdListClick(int row);
    void BtnMailClick();
    void MailClosed();

    TFrameRdRate* current_ = nullptr;
    TFormMailRd* mail_ = nullptr;
    bool shown_ = false;
    // The definition shown for a recorder that has neither a model
    // definition nor a driver.
    TDataDefineRdItem emptyModel_;
};
