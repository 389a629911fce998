#pragma once
// The reservation mark colours of one configured recorder: one frame per
// encoder of the recorder's option set, each with the mark's background,
// edge and text colours and a preview of the mark drawn as the grid draws
// it.
#include <memory>
#include <vector>

#include <QWidget>

#include "recorder/DataRdRecReserveList.h"
#include "support/Color.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TDataConfigRdConfig;
class TDataConfigRdConfigEncodeItem;
class TDataConfigRdItem;
class TDataRdRecReserveInfo;

class TFrameConfigRdEncodeMode : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPreviewWidth = 32;
    static constexpr int kPreviewHeight = 56;

    explicit TFrameConfigRdEncodeMode(QWidget* parent = nullptr);

    TDataConfigRdConfig* DisplayConfig = nullptr;           // the recorder's mark colours (not owned)
    TDataRdRecReserveEncodeItem* EncodeItem = nullptr;     // the encoder shown (not owned)

    // The caption, the three colours and the preview; the encoder's colour
    // entry is appended with the new-entry colours when it has none.
    void ShowItem();
    // Draws the mark of an active reservation on this encoder.
    void DrawPreview();
    // The entry of the encoder's colours.
    TDataConfigRdConfigEncodeItem* Colors() const;

    QGroupBox* GBox;
    QLabel* ImageRd;
    QPushButton* BtnBack;
    QPushButton* BtnEdge;
    QPushButton* BtnFont;
    QLabel* PanelColorBack;
    QLabel* PanelColorEdge;
    QLabel* PanelColorFont;

private:
    void PickColorOf(TColor TDataConfigRdConfigEncodeItem::*color);
};

class TFrameConfigRdEncode : public QWidget {
    Q_OBJECT

public:
    explicit TFrameConfigRdEncode(QWidget* parent = nullptr);
    ~TFrameConfigRdEncode() override;

    TDataConfigRdItem* Item = nullptr;                     // the recorder shown (not owned)
    std::unique_ptr<TDataRdRecReserveInfo> Info;           // a copy of its option set
    TDataConfigRdConfig* DisplayConfig = nullptr;          // its mark colours (not owned)
    std::vector<TFrameConfigRdEncodeMode*> ModeFrames;     // owned

    // Frees the previous encoder frames, then one frame per encoder of Info.
    void ShowItem();
    // No encoder frame is left.
    void Clear();

    QWidget* PanelList;

private:
    QVBoxLayout* list_;
};
