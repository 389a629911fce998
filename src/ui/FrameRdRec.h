#pragma once
// The rows of the reservation editor. Each row shows a few fields of one
// reservation and writes the user's choices straight into it: lists and
// check boxes when the user picks or clicks, the title when its box is left
// or Enter is pressed, the comment when the memo is left. Selecting a value
// to show it stores nothing. A row never copies the reservation; it holds
// references, set by its panel before each show, to the reservation, the
// recorder's option set and (the channel rows) the model's definition. List
// lines are copies of the options, never pointers into the option set.
#include <QWidget>

#include <vector>

#include "ui/RdRecRowText.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataDefineRdItem;
class TDataRdRecReserveInfo;
class TDataRdRecReserveItem;

class TFrameRdRec : public QWidget {
    Q_OBJECT

public:
    explicit TFrameRdRec(QWidget* parent = nullptr);

    // Not owned; set by the panel before each show.
    TDataRdRecReserveItem* Reserve = nullptr;
    TDataRdRecReserveInfo* Info = nullptr;
    TDataDefineRdItem* Model = nullptr;
    // The reservation is a new booking, not one read from a recorder.
    bool NewBooking = false;

    // Rebuild the choice lists from Info, Model and the fixed tables.
    virtual void FillLists() {}
    // Select and show the reservation's current values.
    virtual void ShowReserve() {}
    // Store what the user typed and has not been stored yet (the dialog is
    // being accepted while a box still has the focus).
    virtual void CommitEdits() {}

protected:
    // Connects a control's signal to a handler that runs through the
    // barrier and only while a reservation is set.
    template <class Sender, class Signal, class Fn>
    void Bind(Sender* sender, Signal signal, Fn fn);
};

// A pick-only list filled from a fixed table.
void FillFixedList(QComboBox* box, const TRdFixedLines& lines);
// Selects the first line of code, or none.
void SelectFixedLine(QComboBox* box, const TRdFixedLines& lines, int code);
// A pick-only list filled with the captions of option lines.
void FillOptionList(QComboBox* box, const TRdOptionLines& lines);
// Selects line index (none for -1) without any handler running.
void SelectLine(QComboBox* box, int index);

class TFrameRdRecTitle : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecTitle(QWidget* parent = nullptr);
    void ShowReserve() override;
    void CommitEdits() override;

    QCheckBox* ChkBoxExec;
    QLineEdit* EditTitle;
    QComboBox* CBoxGenre;

private:
    void ChkBoxExecClick(bool checked);
    void EditTitleExit();
    void CBoxGenreChange(int index);

    TRdOptionLines genres_;
};

class TFrameRdRecFolder : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecFolder(QWidget* parent = nullptr);
    void FillLists() override;
    void ShowReserve() override;

    QComboBox* CBoxMedhia;
    QComboBox* CBoxFolder;

private:
    void CBoxMedhiaClick(int index);
    void CBoxFolderClick(int index);

    TRdOptionLines folders_;
};

// The encoder buttons of a channel row: one per encoder of the model.
class TRdEncoderGroup {
public:
    TRdEncoderGroup(QWidget* owner, int columns);
    void Fill(const TDataDefineRdItem* model);
    // Checks the button of the encoder's mode; none when the model lacks it.
    void Show(int encoder);
    // The mode of button id; -1 outside the buttons.
    int ModeOf(int id) const;

    QGroupBox* Box;
    QButtonGroup* Group;

private:
    QGridLayout* grid_;
    int columns_;
    TRdOptionLines encoders_;
};

// What both channel rows share: the channel list and the encoder buttons.
class TFrameRdRecCh : public TFrameRdRec {
    Q_OBJECT

public:
    QComboBox* CBoxChannel;
    QGroupBox* RGrpEncode;
    QButtonGroup* EncodeButtons;

protected:
    TFrameRdRecCh(QWidget* parent, int encoderColumns);
    // The channel line picked stores its value and its list name (which
    // the mail command prefers).
    void StoreChannel(const TRdOptionLine& line);
    void RGrpEncodeClick(int id);

    TRdOptionLines channels_;
    TRdEncoderGroup encoders_;
};

class TFrameRdRecChX5 : public TFrameRdRecCh {
    Q_OBJECT

public:
    explicit TFrameRdRecChX5(QWidget* parent = nullptr);
    void FillLists() override;
    void ShowReserve() override;

private:
    void CBoxChannelClick(int index);
};

class TFrameRdRecChXD91 : public TFrameRdRecCh {
    Q_OBJECT

public:
    explicit TFrameRdRecChXD91(QWidget* parent = nullptr);
    void FillLists() override;
    void ShowReserve() override;

    QComboBox* CBoxBCMedhia;

private:
    void CBoxBCMedhiaChange(int index);
    void CBoxChannelChange(int index);
    // The channel list holds the channels of medium line index (none for -1).
    void FillChannels(int mediumLine);
    void SelectChannel();

    TRdOptionLines media_;
};

class TFrameRdRecDate : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecDate(QWidget* parent = nullptr);
    void FillLists() override;
    void ShowReserve() override;

    QPushButton* BtnDateDec;
    QPushButton* BtnDateInc;
    QPushButton* BtnWeek;
    QLineEdit* EditDate;
    QComboBox* CBoxDate;

private:
    void OnDateIncDec(bool forward);
    void BtnWeekClick();
};

class TFrameRdRecTime : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecTime(QWidget* parent = nullptr);
    void ShowReserve() override;

    // By tag: 0 "<", 1 "<<", 2 ">", 3 ">>" of the start; 4..7 of the stop.
    QPushButton* Buttons[8];
    QLineEdit* EditTimeStart;
    QLineEdit* EditTimeStop;

private:
    void BtnDateClick(int tag);
};

class TFrameRdRecRate : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecRate(QWidget* parent = nullptr);
    void FillLists() override;
    void ShowReserve() override;

    QComboBox* CBoxRate;
    QComboBox* CBoxAudio;
    QComboBox* CBoxDvd;
};

class TFrameRdRecEtcX5 : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecEtcX5(QWidget* parent = nullptr);
    void FillLists() override;
    void ShowReserve() override;

    QComboBox* CBoxAspect;
    QComboBox* CBoxAudioLine;
    QCheckBox* ChkBoxHighRateSaved;
    QComboBox* CBoxRecPriority;
    QCheckBox* ChkBoxTitleLink;
    QGroupBox* GBoxChapter;
    QCheckBox* ChkBoxSilentCut;
    QCheckBox* ChkBoxAudioAutoChapter;
    QComboBox* CBoxDvdChapter;
    QCheckBox* ChkBoxMagicChapter;
    QCheckBox* ChkBoxCmChapter;

private:
    TRdOptionLines dvdChapters_;
    TRdOptionLines priorities_;
};

class TFrameRdRecComment : public TFrameRdRec {
    Q_OBJECT

public:
    explicit TFrameRdRecComment(QWidget* parent = nullptr);
    void ShowReserve() override;
    void CommitEdits() override;

    QPlainTextEdit* MemoComment;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MemoCommentExit();
};
