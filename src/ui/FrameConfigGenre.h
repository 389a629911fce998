#pragma once
// The genre page of the settings dialog: the genre rules (the genre word
// of the listing pages, the genre code it stands for, and the colours and
// hatch pattern of its programmes in the grid), edited in the settings
// copy at once.
//
// The list's entries, the scheme list's entries and the pattern list's
// entries are painted on the platform canvas; the list entries and the
// schemes stand for rules by position.
#include <QWidget>

#include "platform/Canvas.h"
#include "support/Color.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDataConfig;
class TDataConfigTvGenreItem;

class TFrameConfigGenre : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 16;

    explicit TFrameConfigGenre(QWidget* parent = nullptr);

    TDataConfig* Config = nullptr;                 // the settings being edited (not owned)
    TDataConfigTvGenreItem* Selected = nullptr;    // the rule shown, one of Config's

    // Refills every list from the rules and shows the first rule (the
    // right part stays hidden without rules).
    void ShowConfig();
    void ShowSelected();
    // Rewrites every entry's text, keeping the selection.
    void RefreshTexts();
    // One scheme entry per distinct colours and pattern, carrying the
    // first rule that has them.
    void FillColorCombo();
    void FillStyleCombo();

    // The entries' drawing.
    void DrawGenreEntry(platform::TCanvas& canvas, const platform::TRect& rect, int row) const;
    void DrawSchemeEntry(platform::TCanvas& canvas, const platform::TRect& rect, int entry) const;
    static void DrawStyleEntry(platform::TCanvas& canvas, const platform::TRect& rect, int pattern);

    QWidget* Panel1;
    QListWidget* LBoxGenre;
    QPushButton* BtnAdd;
    QPushButton* BtnDel;
    QWidget* PanelMenu;
    QLineEdit* EditGenre;
    QComboBox* CBoxGenre;
    QGroupBox* GroupBox2;
    QComboBox* CBoxColor;
    QLabel* PanelColor1;
    QPushButton* BtnColor1;
    QLabel* PanelColor2;
    QPushButton* BtnColor2;
    QComboBox* CboxStyle;
    QLabel* LabelColorTitle;
    QPushButton* BtnColorTitle;
    QLabel* LabelColorComment;
    QPushButton* BtnColorComment;

private:
    // The rule of scheme entry `entry`, nullptr when none.
    TDataConfigTvGenreItem* SchemeRule(int entry) const;
    void UpdateComboFaces();
    void PickColorOf(TColor TDataConfigTvGenreItem::*color);
    void BtnAddClick();
    void BtnDelClick();
};
