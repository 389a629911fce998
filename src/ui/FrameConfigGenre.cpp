/*
 * Edits the genre rules in Config->TvGenre.Items directly, with no copy and no apply step. The
 * list rows and the scheme combo's entries refer to rules by index: a row is a rule's position,
 * and a scheme entry's item data is the index of the first rule with those colours. Selected
 * points into the rules, and every edit handler writes through it and then calls RefreshTexts to
 * repaint. ShowConfig, which needs Config set, rebuilds all the lists and is run again after each
 * add or delete. All entries are painted by canvas delegates through the Draw*Entry methods.
 */
#include "ui/FrameConfigGenre.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/DataConfig.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/TvGenre.h"
#include "ui/CanvasDelegate.h"
#include "ui/ColorDialog.h"
#include "ui/ConfigTexts.h"
#include "ui/FormTools.h"

namespace {

// Patterns 0..7 are passed to BrushStyleFromNumber; a rule's BlushStyle outside this range shows
// no pattern entry.
constexpr int kPatternCount = 8;
// Width of the painted combo faces; the combos are 36 pixels wider to leave room for the drop
// arrow.
constexpr int kFaceWidth = 60;

QPushButton* DotsButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral(".."), parent);
    button->setFixedWidth(28);
    return button;
}

// A sunken frame whose background SetBackColor later fills with a rule colour.
QLabel* ColorPanel(const char* caption, QWidget* parent)
{
    auto* panel = new QLabel(ui::Q(caption), parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedSize(90, 22);
    return panel;
}

// A rule's cell: the background, then the pattern in its own colour inside
// a white outline. Setting the colour after the pattern turns a clear
// pattern solid, as the platform's brush does.
void DrawRuleCell(platform::TCanvas& canvas, const platform::TRect& rect, const TDataConfigTvGenreItem& rule)
{
    canvas.SetBrushStyle(platform::TBrushStyle::Solid);
    canvas.SetBrushColor(rule.ColorBack);
    canvas.FillRect(rect);
    canvas.SetPenStyle(platform::TPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(clWhite);
    canvas.SetBrushStyle(platform::BrushStyleFromNumber(rule.BlushStyle));
    canvas.SetBrushColor(rule.ColorBack2);
    // The white pen draws the outline, and the hatch in ColorBack2 fills the inside over the
    // ColorBack already painted.
    canvas.Rectangle(rect);
}

}  // namespace

TFrameConfigGenre::TFrameConfigGenre(QWidget* parent)
    : QWidget(parent), Panel1(new QWidget(this)), LBoxGenre(new QListWidget(Panel1)),
      BtnAdd(new QPushButton(ui::Q("追加"), Panel1)), BtnDel(new QPushButton(ui::Q("削除"), Panel1)),
      PanelMenu(new QWidget(this)), EditGenre(new QLineEdit(PanelMenu)), CBoxGenre(new QComboBox(PanelMenu)),
      GroupBox2(new QGroupBox(ui::Q("ジャンル表示パターン"), PanelMenu)), CBoxColor(new QComboBox(GroupBox2)),
      PanelColor1(ColorPanel("表示色１", GroupBox2)), BtnColor1(DotsButton(GroupBox2)),
      PanelColor2(ColorPanel("表示色２", GroupBox2)), BtnColor2(DotsButton(GroupBox2)),
      CboxStyle(new QComboBox(GroupBox2)), LabelColorTitle(new QLabel(ui::Q("番組名表示色"), GroupBox2)),
      BtnColorTitle(DotsButton(GroupBox2)), LabelColorComment(new QLabel(ui::Q("番組説明色"), GroupBox2)),
      BtnColorComment(DotsButton(GroupBox2))
{
    resize(598, 240);

    // Left: the rules.
    Panel1->setFixedWidth(161);
    auto* group1 = new QGroupBox(ui::Q("ジャンル一覧"), Panel1);
    auto* group1Layout = new QVBoxLayout(group1);
    group1Layout->setContentsMargins(4, 4, 4, 4);
    group1Layout->addWidget(LBoxGenre);
    QFont fixed(QStringLiteral("IPAGothic"));
    fixed.setPixelSize(12);
    LBoxGenre->setFont(fixed);
    // Every row is kRowHeight high, so uniform sizes hold.
    LBoxGenre->setUniformItemSizes(true);
    // The delegate hands each row index to DrawGenreEntry, which reads the rule at that position.
    LBoxGenre->setItemDelegate(new ui::TCanvasDelegate(
        kRowHeight, [this](platform::TCanvas& c, const platform::TRect& r, int row) { DrawGenreEntry(c, r, row); },
        LBoxGenre));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnDel);
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(group1, 1);
    left->addLayout(buttons);

    // Right: the rule shown.
    for (int code = 0; code < kTvGenreCount; ++code)
        CBoxGenre->addItem(ui::Q(GetTvGenreCaption(static_cast<TTvGenre>(code))), code);
    // Items are added in code order 0..kTvGenreCount-1, so a combo index equals a TTvGenre value.
    CBoxGenre->setFixedWidth(160);
    CBoxColor->setItemDelegate(new ui::TCanvasDelegate(
        kRowHeight, [this](platform::TCanvas& c, const platform::TRect& r, int e) { DrawSchemeEntry(c, r, e); },
        CBoxColor));
    // The style faces need no frame state, so the static function is passed directly.
    CboxStyle->setItemDelegate(new ui::TCanvasDelegate(kRowHeight, &TFrameConfigGenre::DrawStyleEntry, CboxStyle));
    for (QComboBox* combo : {CBoxColor, CboxStyle}) combo->setFixedWidth(kFaceWidth + 36);

    auto* pattern = new QGridLayout(GroupBox2);
    pattern->addWidget(new QLabel(ui::Q("既存"), GroupBox2), 0, 0);
    pattern->addWidget(CBoxColor, 0, 1);
    pattern->addWidget(PanelColor1, 1, 0);
    pattern->addWidget(BtnColor1, 1, 1, Qt::AlignLeft);
    pattern->addWidget(PanelColor2, 2, 0);
    pattern->addWidget(BtnColor2, 2, 1, Qt::AlignLeft);
    pattern->addWidget(CboxStyle, 3, 1);
    pattern->addWidget(LabelColorTitle, 1, 2);
    pattern->addWidget(BtnColorTitle, 1, 3);
    pattern->addWidget(LabelColorComment, 2, 2);
    pattern->addWidget(BtnColorComment, 2, 3);
    // The stretch in column 4 keeps the pattern controls packed on the left.
    pattern->setColumnStretch(4, 1);

    auto* right = new QVBoxLayout(PanelMenu);
    right->setContentsMargins(4, 0, 0, 0);
    right->addWidget(new QLabel(ui::Q("ＴＶ番組で使用されているジャンル識別文字"), PanelMenu));
    right->addWidget(EditGenre);
    right->addWidget(new QLabel(ui::Q("対応するＲＤでのジャンル"), PanelMenu));
    right->addWidget(CBoxGenre, 0, Qt::AlignLeft);
    right->addWidget(GroupBox2);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1);
    layout->addWidget(PanelMenu, 1);
    // Hidden until ShowSelected finds a rule to show.
    PanelMenu->hide();

    // ShowConfig blocks this signal while it rebuilds the list, so this handler sees only user
    // moves or a completed list.
    connect(LBoxGenre, &QListWidget::currentRowChanged, this, ui::Guarded([this] { ShowSelected(); }));
    // WhileSet makes each handler a no-op while Selected is null, for example between a delete and
    // the next ShowSelected.
    connect(EditGenre, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Selected, [this] {
        Selected->Name = ui::S(EditGenre->text());
        RefreshTexts();
    })));
    // activated fires only on user picks, not on setCurrentIndex, and the index is used directly
    // as the genre code.
    connect(CBoxGenre, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Selected, [this](int index) {
        if (index < 0) return;
        Selected->Mode = static_cast<TTvGenre>(index);
        RefreshTexts();
    })));
    // Copies the first rule with the chosen scheme's colours into Selected; ShowSelected then
    // repaints the colour panels and labels.
    connect(CBoxColor, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Selected, [this](int entry) {
        const TDataConfigTvGenreItem* scheme = SchemeRule(entry);
        if (!scheme) return;
        Selected->AssignColors(*scheme);
        ShowSelected();
        RefreshTexts();
    })));
    // The pattern combo's index equals the pattern number 0..7.
    connect(CboxStyle, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Selected, [this](int pattern) {
        if (pattern < 0) return;
        Selected->BlushStyle = static_cast<std::uint8_t>(pattern);
        RefreshTexts();
    })));
    // A member pointer selects which colour field of Selected the picker edits.
    connect(BtnColor1, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigTvGenreItem::ColorBack); }));
    connect(BtnColor2, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigTvGenreItem::ColorBack2); }));
    connect(BtnColorTitle, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigTvGenreItem::ColorTitle); }));
    connect(BtnColorComment, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigTvGenreItem::ColorComment); }));
    connect(BtnAdd, &QPushButton::clicked, this, ui::Guarded([this] { BtnAddClick(); }));
    connect(BtnDel, &QPushButton::clicked, this, ui::Guarded([this] { BtnDelClick(); }));
}

void TFrameConfigGenre::ShowConfig()
{
    PanelMenu->hide();
    // Cleared before the list changes, so no handler writes to a rule that is about to move or go
    // away.
    Selected = nullptr;
    const TDataConfigTvGenreItems& rules = Config->TvGenre.Items;
    {
        // Without the blocker, clear() and the refill would emit currentRowChanged and run
        // ShowSelected on a half-built list.
        const QSignalBlocker quiet(LBoxGenre);
        LBoxGenre->clear();
        for (const auto& rule : rules) LBoxGenre->addItem(ui::Q(GenreEntryText(rule->Name, rule->Mode)));
    }
    FillColorCombo();
    FillStyleCombo();
    // With no rules, Selected stays null and the right panel stays hidden.
    if (rules.Count() > 0) {
        {
            // Selecting silently and then calling ShowSelected once avoids a second refresh.
            const QSignalBlocker quiet(LBoxGenre);
            LBoxGenre->setCurrentRow(0);
        }
        ShowSelected();
    }
}

void TFrameConfigGenre::FillColorCombo()
{
    const TDataConfigTvGenreItems& rules = Config->TvGenre.Items;
    const QSignalBlocker quiet(CBoxColor);
    CBoxColor->clear();
    for (int i = 0; i < rules.Count(); ++i) {
        bool known = false;
        // Compares the rule with each entry already added. Example: if rule 2 has the same colours
        // as rule 0, the entries carry rules 0 and 1 only.
        for (int e = 0; e < CBoxColor->count() && !known; ++e)
            known = SchemeRule(e)->SameColors(*rules.GetItem(i));
        if (!known) CBoxColor->addItem(QString(), i);
    }
    // The faces are images drawn from the rules, so they have to be redrawn after a refill.
    UpdateComboFaces();
}

void TFrameConfigGenre::FillStyleCombo()
{
    const QSignalBlocker quiet(CboxStyle);
    CboxStyle->clear();
    for (int pattern = 0; pattern < kPatternCount; ++pattern) CboxStyle->addItem(QString(), pattern);
    // The pattern faces never change, so they are drawn once here.
    ui::SetComboIcons(CboxStyle, kFaceWidth, kRowHeight, &TFrameConfigGenre::DrawStyleEntry);
}

void TFrameConfigGenre::ShowSelected()
{
    const int row = LBoxGenre->currentRow();
    const TDataConfigTvGenreItems& rules = Config->TvGenre.Items;
    // An out-of-range row changes nothing, and Selected keeps its old value.
    if (row < 0 || row >= rules.Count()) return;
    PanelMenu->show();
    Selected = rules.GetItem(row);
    EditGenre->setText(ui::Q(Selected->Name));
    ui::SetBackColor(PanelColor1, Selected->ColorBack);
    ui::SetBackColor(PanelColor2, Selected->ColorBack2);
    ui::SetTextColor(LabelColorTitle, Selected->ColorTitle);
    ui::SetTextColor(LabelColorComment, Selected->ColorComment);
    // Setting the combos' indexes below sends no change signals while these blockers exist.
    const QSignalBlocker quiet1(CBoxGenre);
    const QSignalBlocker quiet2(CBoxColor);
    const QSignalBlocker quiet3(CboxStyle);
    // A Mode beyond the combo leaves it blank instead of out of range.
    CBoxGenre->setCurrentIndex(Selected->Mode < CBoxGenre->count() ? Selected->Mode : -1);
    // Selects the first matching scheme; if none matches, the previous index stays.
    for (int e = 0; e < CBoxColor->count(); ++e)
        if (SchemeRule(e)->SameColors(*Selected)) {
            CBoxColor->setCurrentIndex(e);
            break;
        }
    CboxStyle->setCurrentIndex(Selected->BlushStyle < kPatternCount ? Selected->BlushStyle : -1);
}

void TFrameConfigGenre::RefreshTexts()
{
    const TDataConfigTvGenreItems& rules = Config->TvGenre.Items;
    // Stops at the shorter of the list and the rules, so a list that is out of step cannot index
    // past either one.
    for (int i = 0; i < LBoxGenre->count() && i < rules.Count(); ++i) {
        const TDataConfigTvGenreItem* rule = rules.GetItem(i);
        LBoxGenre->item(i)->setText(ui::Q(GenreEntryText(rule->Name, rule->Mode)));
    }
    // The delegate paints colours that a text change alone does not trigger, so the viewport is
    // repainted.
    LBoxGenre->viewport()->update();
    UpdateComboFaces();
}

TDataConfigTvGenreItem* TFrameConfigGenre::SchemeRule(int entry) const
{
    // The item data holds a rule index saved by FillColorCombo; it may be out of date after a
    // delete until the next refill, so it is checked again.
    if (entry < 0 || entry >= CBoxColor->count()) return nullptr;
    const int rule = CBoxColor->itemData(entry).toInt();
    const TDataConfigTvGenreItems& rules = Config->TvGenre.Items;
    return rule >= 0 && rule < rules.Count() ? rules.GetItem(rule) : nullptr;
}

void TFrameConfigGenre::UpdateComboFaces()
{
    ui::SetComboIcons(CBoxColor, kFaceWidth, kRowHeight,
                      [this](platform::TCanvas& c, const platform::TRect& r, int e) { DrawSchemeEntry(c, r, e); });
}

void TFrameConfigGenre::DrawGenreEntry(platform::TCanvas& canvas, const platform::TRect& rect, int row) const
{
    const TDataConfigTvGenreItems& rules = Config->TvGenre.Items;
    if (row < 0 || row >= rules.Count()) return;
    const TDataConfigTvGenreItem& rule = *rules.GetItem(row);
    // The delegate sets its own font rather than relying on the list's font.
    canvas.SetFontName(platform::kFontFixedGothic);
    canvas.SetFontPixelSize(12);
    canvas.SetFontColor(rule.ColorTitle);
    DrawRuleCell(canvas, rect, rule);
    // Over a hatch the text leaves the pattern showing, as text drawn with a
    // hatched brush does on the platform the settings come from.
    if (canvas.BrushStyle() != platform::TBrushStyle::Solid) canvas.SetBrushStyle(platform::TBrushStyle::Clear);
    // Text starts 2 pixels in from the left edge of the cell.
    canvas.TextOut(rect.Left + 2, rect.Top, GenreEntryText(rule.Name, rule.Mode));
}

void TFrameConfigGenre::DrawSchemeEntry(platform::TCanvas& canvas, const platform::TRect& rect, int entry) const
{
    if (const TDataConfigTvGenreItem* rule = SchemeRule(entry)) DrawRuleCell(canvas, rect, *rule);
}

// Static because the face depends only on the pattern number: a white cell with a blue hatch and a
// white outline.
void TFrameConfigGenre::DrawStyleEntry(platform::TCanvas& canvas, const platform::TRect& rect, int pattern)
{
    canvas.SetBrushStyle(platform::TBrushStyle::Solid);
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(rect);
    canvas.SetPenStyle(platform::TPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(clWhite);
    canvas.SetBrushColor(clBlue);
    canvas.SetBrushStyle(platform::BrushStyleFromNumber(pattern));
    canvas.Rectangle(rect);
}

void TFrameConfigGenre::PickColorOf(TColor TDataConfigTvGenreItem::*color)
{
    if (!Selected) return;
    TColor chosen = Selected->*color;
    // On cancel PickColor returns false and nothing changes.
    if (!ui::PickColor(this, Selected->*color, chosen)) return;
    Selected->*color = chosen;
    // A new colour can create or merge schemes, so the scheme list is rebuilt before ShowSelected
    // picks its entry.
    FillColorCombo();
    ShowSelected();
    RefreshTexts();
}

void TFrameConfigGenre::BtnAddClick()
{
    // The new rule is appended with a default name, the tgEtc genre and a white background;
    // ShowConfig then selects row 0, not the new rule.
    TDataConfigTvGenreItem* rule = Config->TvGenre.Items.Add();
    rule->Name = "未登録";
    rule->Mode = tgEtc;
    rule->ColorBack = clWhite;
    ShowConfig();
}

void TFrameConfigGenre::BtnDelClick()
{
    const int row = LBoxGenre->currentRow();
    if (row < 0 || row >= Config->TvGenre.Items.Count()) return;
    // Selected is cleared before Delete so it never points at a freed rule; ShowConfig then
    // selects the first rule again.
    Selected = nullptr;
    Config->TvGenre.Items.Delete(row);
    ShowConfig();
}
