/*
 * Implements each row of the reservation editor. Every row derives from TFrameRdRec, which holds
 * Reserve, Info, Model and NewBooking. FillLists builds the choice lists from fixed tables or from
 * Info and Model, ShowReserve selects what matches the reservation, and handlers bound with Bind
 * write user changes straight into Reserve. Lists are filled and selected with signals blocked,
 * and handlers listen to activated or clicked, so showing never writes back. A combo's index is
 * looked up in the row's cached line vector, so the vector and the combo must be refilled
 * together. Title and comment are stored only when modified.
 */
#include "ui/FrameRdRec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "recorder/DataDefineRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "support/DateTimeCtrl.h"
#include "ui/FormTools.h"
#include "ui/UiKit.h"

using ui::Q;
using ui::S;

namespace {

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(Q(text), parent); }

// A fixed, non-editable list that grows to fit its items; a minimum width is set only when it is
// positive.
QComboBox* PickList(QWidget* parent, int minimumWidth = 0)
{
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (minimumWidth > 0) box->setMinimumWidth(minimumWidth);
    return box;
}

// Every single-line row uses the same margins and spacing.
QHBoxLayout* RowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    return layout;
}

// A check box shows a switch of the reservation: 1 ticked, anything else not.
void ShowSwitch(QCheckBox* box, int value) { box->setChecked(value == 1); }

}  // namespace

// --- shared pieces ---

TFrameRdRec::TFrameRdRec(QWidget* parent) : QWidget(parent) {}

// All row handlers are connected here, with the row as context, so Qt drops them when the row is
// destroyed.
template <class Sender, class Signal, class Fn>
void TFrameRdRec::Bind(Sender* sender, Signal signal, Fn fn)
{
    connect(sender, signal, this, ui::Guarded(ui::WhileSet(Reserve, std::move(fn))));
}

// Captions go in table order, so a combo index equals a table position; blocked so clearing emits
// nothing, and left with nothing selected until the row shows a reservation.
void FillFixedList(QComboBox* box, const TRdFixedLines& lines)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const TRdFixedLine& line : lines) box->addItem(Q(line.Caption));
    box->setCurrentIndex(-1);
}

// RdFixedLineOf turns the stored code into a table position; SelectLine clears the selection when
// that position is outside the box.
void SelectFixedLine(QComboBox* box, const TRdFixedLines& lines, int code)
{
    SelectLine(box, RdFixedLineOf(lines, code));
}

// Same as FillFixedList, with the NameInfo of each option line as the caption.
void FillOptionList(QComboBox* box, const TRdOptionLines& lines)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const TRdOptionLine& line : lines) box->addItem(Q(line.NameInfo));
    box->setCurrentIndex(-1);
}

// An out-of-range index, -1 from a failed lookup included, clears the selection: with 3 items,
// index 5 gives -1.
void SelectLine(QComboBox* box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

namespace {

// A line the user picked: index inside lines, or nothing (-1 and the like).
template <class Lines>
bool Picked(const Lines& lines, int index)
{
    // The sign is checked before the cast, so a negative index never turns into a huge size_t:
    // with 3 lines, -1 and 3 are false and 2 is true.
    return index >= 0 && static_cast<size_t>(index) < lines.size();
}

}  // namespace

// --- title row ---

TFrameRdRecTitle::TFrameRdRecTitle(QWidget* parent) : TFrameRdRec(parent)
{
    // One line: execute box, title, then genre list.
    QHBoxLayout* layout = RowLayout(this);
    ChkBoxExec = new QCheckBox(Q("実行"), this);
    EditTitle = new QLineEdit(this);
    EditTitle->setMinimumWidth(260);
    CBoxGenre = PickList(this, 100);
    layout->addWidget(ChkBoxExec);
    layout->addWidget(Label("予約名", this));
    layout->addWidget(EditTitle, 1);
    layout->addWidget(Label("ジャンル", this));
    layout->addWidget(CBoxGenre);

    Bind(ChkBoxExec, &QCheckBox::clicked, [this](bool checked) { ChkBoxExecClick(checked); });
    Bind(EditTitle, &QLineEdit::editingFinished, [this] { EditTitleExit(); });
    Bind(CBoxGenre, &QComboBox::activated, [this](int index) { CBoxGenreChange(index); });
}

void TFrameRdRecTitle::ShowReserve()
{
    // The genre list is rebuilt from Info each time the reservation is shown; without Info it is
    // empty and nothing is selected. Reserve must be set here.
    genres_ = Info ? RdOptionLines(Info->Genre.Items) : TRdOptionLines();
    FillOptionList(CBoxGenre, genres_);
    SelectLine(CBoxGenre, RdGenreLineOf(genres_, Reserve->Genre));
    // setChecked does not emit clicked, so showing never writes Execution back.
    ChkBoxExec->setChecked(Reserve->Execution);
    const QSignalBlocker block(EditTitle);
    EditTitle->setText(Q(Reserve->Title));
    // Marking the shown text untouched means EditTitleExit stores nothing until the user types.
    EditTitle->setModified(false);
}

void TFrameRdRecTitle::CommitEdits()
{
    // Stores a typed title whose box has not lost focus yet; without a reservation there is
    // nothing to store into.
    if (Reserve) EditTitleExit();
}

void TFrameRdRecTitle::ChkBoxExecClick(bool checked) { Reserve->Execution = checked; }

void TFrameRdRecTitle::EditTitleExit()
{
    // A title shown and not touched stays as it was, byte for byte.
    if (!EditTitle->isModified()) return;
    Reserve->Title = S(EditTitle->text());
    // Cleared so a second exit without typing does not store again.
    EditTitle->setModified(false);
}

void TFrameRdRecTitle::CBoxGenreChange(int index)
{
    // The picked line is looked up in genres_, and RdGenreOfLine gives the genre value stored in
    // the reservation.
    if (Picked(genres_, index)) Reserve->Genre = RdGenreOfLine(genres_[static_cast<size_t>(index)]);
}

// --- folder row ---

TFrameRdRecFolder::TFrameRdRecFolder(QWidget* parent) : TFrameRdRec(parent)
{
    QHBoxLayout* layout = RowLayout(this);
    // Recording medium from a fixed table, folder from the recorder's list.
    CBoxMedhia = PickList(this, 80);
    CBoxFolder = PickList(this, 160);
    layout->addWidget(Label("記録先", this));
    layout->addWidget(CBoxMedhia);
    layout->addWidget(Label("記録先フォルダ", this));
    layout->addWidget(CBoxFolder);
    layout->addStretch(1);

    Bind(CBoxMedhia, &QComboBox::activated, [this](int index) { CBoxMedhiaClick(index); });
    Bind(CBoxFolder, &QComboBox::activated, [this](int index) { CBoxFolderClick(index); });
}

void TFrameRdRecFolder::FillLists()
{
    // Folder lines come from Info, media lines from a fixed table.
    folders_ = Info ? RdOptionLines(Info->Folder.Items) : TRdOptionLines();
    FillOptionList(CBoxFolder, folders_);
    FillFixedList(CBoxMedhia, RdMediaLines());
}

void TFrameRdRecFolder::ShowReserve()
{
    // A negative line means no folder line matched the reservation's folder.
    int line = RdFirstLineOfValue(folders_, Reserve->Folder);
    if (line < 0 && !folders_.empty()) {
        line = 0;
        // A new booking has no folder yet: the line shown is the one sent.
        // A folder read from the recorder, an empty one too, is kept even
        // when no line has it.
        if (NewBooking && Reserve->Folder.empty()) Reserve->Folder = folders_[0].Value;
    }
    // With no folder lines the line stays -1 and the box shows nothing.
    SelectLine(CBoxFolder, line);
    SelectFixedLine(CBoxMedhia, RdMediaLines(), Reserve->RecMedia);
}

void TFrameRdRecFolder::CBoxMedhiaClick(int index)
{
    const TRdFixedLines& lines = RdMediaLines();
    // The fixed line's Code is what the reservation keeps, not the index.
    if (Picked(lines, index)) Reserve->RecMedia = static_cast<TRdMediaMode>(lines[static_cast<size_t>(index)].Code);
}

void TFrameRdRecFolder::CBoxFolderClick(int index)
{
    // The folder line's Value is stored, the same field ShowReserve matches on.
    if (Picked(folders_, index)) Reserve->Folder = folders_[static_cast<size_t>(index)].Value;
}

// --- encoder buttons ---

TRdEncoderGroup::TRdEncoderGroup(QWidget* owner, int columns) : columns_(columns)
{
    // Box belongs to the owner; the grid and the button group belong to Box.
    Box = new QGroupBox(owner);
    grid_ = new QGridLayout(Box);
    grid_->setContentsMargins(6, 2, 6, 2);
    Group = new QButtonGroup(Box);
}

void TRdEncoderGroup::Fill(const TDataDefineRdItem* model)
{
    // Old buttons are dropped from the group and deleted before new ones are made; deleting a
    // widget also takes it out of the grid.
    for (QAbstractButton* button : Group->buttons()) {
        Group->removeButton(button);
        delete button;
    }
    encoders_ = model ? RdOptionLines(model->Encode.Items) : TRdOptionLines();
    for (size_t i = 0; i < encoders_.size(); ++i) {
        auto* button = new QRadioButton(Q(encoders_[i].NameInfo), Box);
        const int id = static_cast<int>(i);
        Group->addButton(button, id);
        // Ids are positions in encoders_, laid out row by row: with 5 columns, id 6 goes to row 1,
        // column 1.
        grid_->addWidget(button, id / columns_, id % columns_);
    }
}

void TRdEncoderGroup::Show(int encoder)
{
    // A negative line leaves every button clear.
    const int line = RdFirstLineOfMode(encoders_, encoder);
    // An exclusive group cannot show "none": lift it while the buttons are set.
    Group->setExclusive(false);
    for (QAbstractButton* button : Group->buttons()) {
        // Blocked so the buttons emit no toggled while being set; setChecked never emits
        // idClicked.
        const QSignalBlocker block(button);
        button->setChecked(Group->id(button) == line);
    }
    Group->setExclusive(true);
}

int TRdEncoderGroup::ModeOf(int id) const
{
    // Turns a button id back into the encoder's mode; -1 for an unknown id, which RGrpEncodeClick
    // ignores.
    return Picked(encoders_, id) ? encoders_[static_cast<size_t>(id)].Mode : -1;
}

// --- channel rows ---

TFrameRdRecCh::TFrameRdRecCh(QWidget* parent, int encoderColumns)
    : TFrameRdRec(parent), encoders_(this, encoderColumns)
{
    // Shared by both channel rows; each subclass lays out CBoxChannel and RGrpEncode in its own
    // row.
    CBoxChannel = PickList(this, 150);
    RGrpEncode = encoders_.Box;
    EncodeButtons = encoders_.Group;
    Bind(EncodeButtons, &QButtonGroup::idClicked, [this](int id) { RGrpEncodeClick(id); });
}

void TFrameRdRecCh::StoreChannel(const TRdOptionLine& line)
{
    // One line sets both channel fields: its Value and its NameList.
    Reserve->ChannelStr = line.Value;
    Reserve->Channel = line.NameList;
}

void TFrameRdRecCh::RGrpEncodeClick(int id)
{
    const int mode = encoders_.ModeOf(id);
    // Only a known button changes the encoder.
    if (mode >= 0) Reserve->Encoder = static_cast<TRdEncodeMode>(mode);
}

// Five encoder buttons per line here; the XD91 row uses four.
TFrameRdRecChX5::TFrameRdRecChX5(QWidget* parent) : TFrameRdRecCh(parent, 5)
{
    QHBoxLayout* layout = RowLayout(this);
    layout->addWidget(Label("チャンネル", this));
    layout->addWidget(CBoxChannel);
    layout->addWidget(RGrpEncode);
    layout->addStretch(1);
    Bind(CBoxChannel, &QComboBox::activated, [this](int index) { CBoxChannelClick(index); });
}

void TFrameRdRecChX5::FillLists()
{
    // The whole channel list from Info, with no medium filter.
    channels_ = Info ? RdOptionLines(Info->Channel.Items) : TRdOptionLines();
    FillOptionList(CBoxChannel, channels_);
    encoders_.Fill(Model);
}

void TFrameRdRecChX5::ShowReserve()
{
    // The selection is found from ChannelStr, not from Channel.
    SelectLine(CBoxChannel, RdLastLineOfValue(channels_, Reserve->ChannelStr));
    encoders_.Show(Reserve->Encoder);
}

void TFrameRdRecChX5::CBoxChannelClick(int index)
{
    if (!Picked(channels_, index)) return;
    StoreChannel(channels_[static_cast<size_t>(index)]);
    // The selection is recomputed from the stored ChannelStr with the same lookup ShowReserve
    // uses, so the box shows what showing the reservation again would show.
    SelectLine(CBoxChannel, RdLastLineOfValue(channels_, Reserve->ChannelStr));
}

TFrameRdRecChXD91::TFrameRdRecChXD91(QWidget* parent) : TFrameRdRecCh(parent, 4)
{
    // Broadcast medium list first, then the channels of that medium.
    CBoxBCMedhia = PickList(this, 110);
    QHBoxLayout* layout = RowLayout(this);
    layout->addWidget(CBoxBCMedhia);
    layout->addWidget(Label("チャンネル", this));
    layout->addWidget(CBoxChannel);
    layout->addWidget(RGrpEncode);
    layout->addStretch(1);
    Bind(CBoxBCMedhia, &QComboBox::activated, [this](int index) { CBoxBCMedhiaChange(index); });
    Bind(CBoxChannel, &QComboBox::activated, [this](int index) { CBoxChannelChange(index); });
}

void TFrameRdRecChXD91::FillLists()
{
    // Only media and encoders are filled here; the channel list hangs on the medium and is built
    // in ShowReserve and on a medium change.
    media_ = Info ? RdOptionLines(Info->BCMedhia.Items) : TRdOptionLines();
    FillOptionList(CBoxBCMedhia, media_);
    encoders_.Fill(Model);
}

void TFrameRdRecChXD91::ShowReserve()
{
    // The medium is found from BCMedhiaStr; -1 when none matches.
    const int medium = RdLastLineOfValue(media_, Reserve->BCMedhiaStr);
    SelectLine(CBoxBCMedhia, medium);
    // Without a matching medium no channel list of another one stays.
    FillChannels(medium);
    SelectChannel();
    encoders_.Show(Reserve->Encoder);
}

void TFrameRdRecChXD91::FillChannels(int mediumLine)
{
    // Cleared first, so an unmatched medium leaves an empty channel list.
    channels_.clear();
    if (Info && Picked(media_, mediumLine))
        channels_ = RdOptionLinesOfMode(Info->Channel.Items, media_[static_cast<size_t>(mediumLine)].Mode);
    FillOptionList(CBoxChannel, channels_);
}

void TFrameRdRecChXD91::SelectChannel()
{
    SelectLine(CBoxChannel, RdLastLineOfValue(channels_, Reserve->ChannelStr));
}

void TFrameRdRecChXD91::CBoxBCMedhiaChange(int index)
{
    if (!Picked(media_, index)) return;
    // Only BCMedhiaStr is written; ChannelStr and Channel stay, and the new list selects the line
    // matching them, or nothing.
    Reserve->BCMedhiaStr = media_[static_cast<size_t>(index)].Value;
    FillChannels(index);
    SelectChannel();
}

void TFrameRdRecChXD91::CBoxChannelChange(int index)
{
    // Picking a channel here leaves the selection as the user made it.
    if (Picked(channels_, index)) StoreChannel(channels_[static_cast<size_t>(index)]);
}

// --- date row ---

TFrameRdRecDate::TFrameRdRecDate(QWidget* parent) : TFrameRdRec(parent)
{
    QHBoxLayout* layout = RowLayout(this);
    // The date is shown in a read-only box and changed only by the buttons.
    BtnDateDec = new QPushButton(Q("←"), this);
    BtnDateInc = new QPushButton(Q("→"), this);
    BtnWeek = new QPushButton(Q("毎週"), this);
    for (QPushButton* b : {BtnDateDec, BtnDateInc}) b->setFixedWidth(28);
    BtnWeek->setFixedWidth(48);
    EditDate = new QLineEdit(this);
    EditDate->setReadOnly(true);
    EditDate->setFocusPolicy(Qt::NoFocus);
    EditDate->setFixedWidth(130);
    CBoxDate = PickList(this, 90);
    // The repeat changes only through "毎週": the list only shows it.
    CBoxDate->setEnabled(false);
    layout->addWidget(Label("録画開始日", this));
    layout->addWidget(BtnDateDec);
    layout->addWidget(EditDate);
    layout->addWidget(BtnDateInc);
    layout->addWidget(BtnWeek);
    layout->addWidget(CBoxDate);
    layout->addStretch(1);

    // Each button steps the start date or toggles weekly repeat, then redraws the row from
    // Reserve.
    Bind(BtnDateDec, &QPushButton::clicked, [this] { OnDateIncDec(false); });
    Bind(BtnDateInc, &QPushButton::clicked, [this] { OnDateIncDec(true); });
    Bind(BtnWeek, &QPushButton::clicked, [this] { BtnWeekClick(); });
}

// The repeat list is a fixed table.
void TFrameRdRecDate::FillLists() { FillFixedList(CBoxDate, RdRepeatLines()); }

void TFrameRdRecDate::ShowReserve()
{
    const TDataRdRecReserveDateTimeEx& start = Reserve->DateTime.DateTimeStart;
    // The repeat line comes from the start's Mode.
    SelectFixedLine(CBoxDate, RdRepeatLines(), start.Mode);
    EditDate->setText(Q(RdStartDateText(start)));
}

void TFrameRdRecDate::OnDateIncDec(bool forward)
{
    RdStepStartDate(Reserve->DateTime.DateTimeStart, forward);
    // The row is redrawn from the reservation, so the box shows the stored date, not a count of
    // clicks.
    ShowReserve();
}

void TFrameRdRecDate::BtnWeekClick()
{
    // The current time, read at the click, goes to RdToggleWeekly together with the start.
    TDateTimeCtrl today;
    today.SetNow();
    RdToggleWeekly(Reserve->DateTime.DateTimeStart, today);
    ShowReserve();
}

// --- time row ---

TFrameRdRecTime::TFrameRdRecTime(QWidget* parent) : TFrameRdRec(parent)
{
    QHBoxLayout* layout = RowLayout(this);
    // Eight buttons: tags 0 to 3 step the start, 4 to 7 the stop, with caption tag % 4; tag 5 is
    // "<<" on the stop side.
    static const char* const captions[4] = {"<", "<<", ">", ">>"};
    for (int tag = 0; tag < 8; ++tag) {
        Buttons[tag] = new QPushButton(Q(captions[tag % 4]), this);
        Buttons[tag]->setFixedWidth(28);
        // tag is captured by value and handed unchanged to RdStepTime.
        Bind(Buttons[tag], &QPushButton::clicked, [this, tag] { BtnDateClick(tag); });
    }
    EditTimeStart = new QLineEdit(this);
    EditTimeStop = new QLineEdit(this);
    for (QLineEdit* e : {EditTimeStart, EditTimeStop}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(48);
        e->setAlignment(Qt::AlignCenter);
    }
    // "<<" "<" box ">" ">>" for the start, then for the stop.
    const char* const labels[2] = {"開始", "終了"};
    QLineEdit* const boxes[2] = {EditTimeStart, EditTimeStop};
    for (int side = 0; side < 2; ++side) {
        // base is 0 for the start and 4 for the stop.
        const int base = side * 4;
        layout->addWidget(Label(labels[side], this));
        layout->addWidget(Buttons[base + 1]);
        layout->addWidget(Buttons[base + 0]);
        layout->addWidget(boxes[side]);
        layout->addWidget(Buttons[base + 2]);
        layout->addWidget(Buttons[base + 3]);
        if (side == 0) layout->addSpacing(16);
    }
    layout->addStretch(1);
}

void TFrameRdRecTime::ShowReserve()
{
    EditTimeStart->setText(Q(RdTimeText(Reserve->DateTime.DateTimeStart)));
    EditTimeStop->setText(Q(RdTimeText(Reserve->DateTime.DateTimeStop)));
}

void TFrameRdRecTime::BtnDateClick(int tag)
{
    // The whole DateTime goes to RdStepTime, so one tag can move start or stop.
    RdStepTime(Reserve->DateTime, tag);
    ShowReserve();
}

// --- rate row ---

TFrameRdRecRate::TFrameRdRecRate(QWidget* parent) : TFrameRdRec(parent)
{
    QHBoxLayout* layout = RowLayout(this);
    // Quality, audio and DVD mode, each from a fixed table.
    CBoxRate = PickList(this, 80);
    CBoxAudio = PickList(this, 70);
    CBoxDvd = PickList(this, 80);
    layout->addWidget(Label("画質", this));
    layout->addWidget(CBoxRate);
    layout->addWidget(Label("音質", this));
    layout->addWidget(CBoxAudio);
    layout->addWidget(Label("DVD互換", this));
    layout->addWidget(CBoxDvd);
    layout->addStretch(1);

    // The index is looked up in the same table FillLists put in the combo, so positions match; the
    // line's Code is stored.
    Bind(CBoxRate, &QComboBox::activated, [this](int index) {
        if (Picked(RdRateLines(), index))
            Reserve->RecRate = static_cast<TRdRateMode>(RdRateLines()[static_cast<size_t>(index)].Code);
    });
    Bind(CBoxAudio, &QComboBox::activated, [this](int index) {
        if (Picked(RdAudioLines(), index))
            Reserve->RecAudio = static_cast<TRdAudioMode>(RdAudioLines()[static_cast<size_t>(index)].Code);
    });
    Bind(CBoxDvd, &QComboBox::activated, [this](int index) {
        if (Picked(RdDvdAudioLines(), index))
            Reserve->RecDvdr = static_cast<TRdDvdrMode>(RdDvdAudioLines()[static_cast<size_t>(index)].Code);
    });
}

void TFrameRdRecRate::FillLists()
{
    // Fixed tables only, so these lists do not change with Info.
    FillFixedList(CBoxRate, RdRateLines());
    FillFixedList(CBoxAudio, RdAudioLines());
    FillFixedList(CBoxDvd, RdDvdAudioLines());
}

void TFrameRdRecRate::ShowReserve()
{
    // Each stored code is turned back into a table position.
    SelectFixedLine(CBoxRate, RdRateLines(), Reserve->RecRate);
    SelectFixedLine(CBoxAudio, RdAudioLines(), Reserve->RecAudio);
    SelectFixedLine(CBoxDvd, RdDvdAudioLines(), Reserve->RecDvdr);
}

// --- extra options row ---

TFrameRdRecEtcX5::TFrameRdRecEtcX5(QWidget* parent) : TFrameRdRec(parent)
{
    // Two lines: general options, then a chapter group.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* first = new QWidget(this);
    QHBoxLayout* firstLayout = RowLayout(first);
    CBoxAspect = PickList(first, 60);
    CBoxAudioLine = PickList(first, 80);
    ChkBoxHighRateSaved = new QCheckBox(Q("高レート節約"), first);
    CBoxRecPriority = PickList(first, 80);
    ChkBoxTitleLink = new QCheckBox(Q("番組追っかけ"), first);
    firstLayout->addWidget(Label("DVD記録時画面比率", first));
    firstLayout->addWidget(CBoxAspect);
    firstLayout->addWidget(Label("ライン", first));
    firstLayout->addWidget(CBoxAudioLine);
    firstLayout->addWidget(ChkBoxHighRateSaved);
    firstLayout->addWidget(Label("優先度", first));
    firstLayout->addWidget(CBoxRecPriority);
    firstLayout->addWidget(ChkBoxTitleLink);
    firstLayout->addStretch(1);

    // The chapter switches sit in their own group.
    GBoxChapter = new QGroupBox(Q("チャプター自動分割"), this);
    auto* chapters = new QHBoxLayout(GBoxChapter);
    chapters->setContentsMargins(6, 2, 6, 4);
    ChkBoxSilentCut = new QCheckBox(Q("無音部分割"), GBoxChapter);
    ChkBoxAudioAutoChapter = new QCheckBox(Q("音声多重"), GBoxChapter);
    CBoxDvdChapter = PickList(GBoxChapter, 60);
    ChkBoxMagicChapter = new QCheckBox(Q("マジックチャプター"), GBoxChapter);
    ChkBoxCmChapter = new QCheckBox(Q("本編自動チャプター"), GBoxChapter);
    chapters->addWidget(ChkBoxSilentCut);
    chapters->addWidget(ChkBoxAudioAutoChapter);
    chapters->addWidget(Label("DVD", GBoxChapter));
    chapters->addWidget(CBoxDvdChapter);
    chapters->addWidget(ChkBoxMagicChapter);
    chapters->addWidget(ChkBoxCmChapter);
    chapters->addStretch(1);

    layout->addWidget(first);
    auto* chapterRow = new QHBoxLayout;
    chapterRow->setContentsMargins(4, 0, 4, 2);
    chapterRow->addWidget(GBoxChapter);
    layout->addLayout(chapterRow);

    Bind(CBoxAspect, &QComboBox::activated, [this](int index) {
        if (Picked(RdAspectLines(), index))
            Reserve->Aspect = static_cast<TRdAspectMode>(RdAspectLines()[static_cast<size_t>(index)].Code);
    });
    Bind(CBoxAudioLine, &QComboBox::activated, [this](int index) {
        if (Picked(RdAudioLineLines(), index))
            Reserve->AudioLine = static_cast<TRdLineVoiceMode>(RdAudioLineLines()[static_cast<size_t>(index)].Code);
    });
    // DVD chapter and priority lists come from Info, so the picked line's Mode is stored.
    Bind(CBoxDvdChapter, &QComboBox::activated, [this](int index) {
        if (Picked(dvdChapters_, index))
            Reserve->DvdChChapter = static_cast<TRdDvdChapterMode>(dvdChapters_[static_cast<size_t>(index)].Mode);
    });
    Bind(CBoxRecPriority, &QComboBox::activated, [this](int index) {
        if (Picked(priorities_, index))
            Reserve->RecPriority = static_cast<TRdRecPriority>(priorities_[static_cast<size_t>(index)].Mode);
    });
    // HighRateSaved is stored as a bool; the other switches as 1 or 0, which ShowSwitch reads back
    // as ticked only for 1.
    Bind(ChkBoxHighRateSaved, &QCheckBox::clicked, [this](bool on) { Reserve->HighRateSaved = on; });
    Bind(ChkBoxSilentCut, &QCheckBox::clicked, [this](bool on) { Reserve->SilentCut = on ? 1 : 0; });
    Bind(ChkBoxAudioAutoChapter, &QCheckBox::clicked, [this](bool on) { Reserve->ChapterMultiVoice = on ? 1 : 0; });
    Bind(ChkBoxMagicChapter, &QCheckBox::clicked, [this](bool on) { Reserve->MagicChapter = on ? 1 : 0; });
    Bind(ChkBoxCmChapter, &QCheckBox::clicked, [this](bool on) { Reserve->CmChapter = on ? 1 : 0; });
    Bind(ChkBoxTitleLink, &QCheckBox::clicked, [this](bool on) { Reserve->TitleLink = on ? 1 : 0; });
}

void TFrameRdRecEtcX5::FillLists()
{
    FillFixedList(CBoxAspect, RdAspectLines());
    FillFixedList(CBoxAudioLine, RdAudioLineLines());
    // Without Info both lists are empty and nothing is selected.
    dvdChapters_ = Info ? RdOptionLines(Info->DvdChapter.Items) : TRdOptionLines();
    priorities_ = Info ? RdOptionLines(Info->RecPriority.Items) : TRdOptionLines();
    FillOptionList(CBoxDvdChapter, dvdChapters_);
    FillOptionList(CBoxRecPriority, priorities_);
}

void TFrameRdRecEtcX5::ShowReserve()
{
    // setChecked does not emit clicked, so showing writes nothing back.
    ChkBoxHighRateSaved->setChecked(Reserve->HighRateSaved);
    ShowSwitch(ChkBoxAudioAutoChapter, Reserve->ChapterMultiVoice);
    ShowSwitch(ChkBoxSilentCut, Reserve->SilentCut);
    ShowSwitch(ChkBoxMagicChapter, Reserve->MagicChapter);
    ShowSwitch(ChkBoxCmChapter, Reserve->CmChapter);
    ShowSwitch(ChkBoxTitleLink, Reserve->TitleLink);
    SelectFixedLine(CBoxAspect, RdAspectLines(), Reserve->Aspect);
    SelectFixedLine(CBoxAudioLine, RdAudioLineLines(), Reserve->AudioLine);
    // The stored mode is matched to the first line of that Mode; none gives no selection.
    SelectLine(CBoxDvdChapter, RdFirstLineOfMode(dvdChapters_, Reserve->DvdChChapter));
    SelectLine(CBoxRecPriority, RdFirstLineOfMode(priorities_, Reserve->RecPriority));
}

// --- comment row ---

TFrameRdRecComment::TFrameRdRecComment(QWidget* parent) : TFrameRdRec(parent)
{
    QHBoxLayout* layout = RowLayout(this);
    MemoComment = new QPlainTextEdit(this);
    // Tab moves focus instead of typing a tab into the comment.
    MemoComment->setTabChangesFocus(true);
    MemoComment->setMinimumHeight(72);
    MemoComment->setMaximumHeight(96);
    // QPlainTextEdit has no editingFinished, so focus-out is caught here to store the comment.
    MemoComment->installEventFilter(this);
    auto* label = Label("番組詳細", this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label);
    layout->addWidget(MemoComment, 1);
}

void TFrameRdRecComment::ShowReserve()
{
    // RdCommentForEditor turns the stored comment into editor text; clearing the modified flag
    // keeps an untouched comment from being stored.
    MemoComment->setPlainText(Q(RdCommentForEditor(Reserve->Comment)));
    MemoComment->document()->setModified(false);
}

void TFrameRdRecComment::CommitEdits()
{
    // Stores a comment still being typed; without a reservation there is nothing to store into.
    if (Reserve) MemoCommentExit();
}

bool TFrameRdRecComment::eventFilter(QObject* watched, QEvent* event)
{
    // Only the memo's focus-out with a reservation set stores; the event still goes on to the base
    // filter.
    if (watched == MemoComment && event->type() == QEvent::FocusOut && Reserve)
        platform::RunGuarded([this] { MemoCommentExit(); });
    return TFrameRdRec::eventFilter(watched, event);
}

void TFrameRdRecComment::MemoCommentExit()
{
    // A comment shown and not touched stays as it was, byte for byte.
    if (!MemoComment->document()->isModified()) return;
    // RdCommentFromEditor turns the editor text back into the stored form.
    Reserve->Comment = RdCommentFromEditor(S(MemoComment->toPlainText()));
    // Cleared so a later exit without typing stores nothing.
    MemoComment->document()->setModified(false);
}
