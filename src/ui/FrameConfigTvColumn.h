#pragma once
// The editing part of the station order dialog: on the left the grid's
// columns in order (only those whose station is in the station table and
// visible), on the right the visible stations without a column. "<<" gives
// the station picked on the right a column at the end, ">>" removes the
// picked column, "▲" and "▼" exchange the picked column with the one shown
// above or below it. Every edit goes straight into Config; columns of hidden
// or missing stations keep their places there.
#include <QWidget>

class QGroupBox;
class QListWidget;
class QPushButton;
class TDataTvChannel;
class TPanelTvProgramColumnConfig;

// The width of each side panel for a frame client width: (width - 80) / 2,
// rounded toward zero; the middle panel takes the rest.
int ConfigTvColumnSideWidth(int clientWidth);

class TFrameConfigTvColumn : public QWidget {
public:
    explicit TFrameConfigTvColumn(QWidget* parent = nullptr);

    // The configuration being edited (not owned); set before ShowConfig.
    TPanelTvProgramColumnConfig* Config = nullptr;

    // Fills both lists.
    void ShowConfig();
    // Both lists afresh from Config and the station table, each keeping the
    // position of its selected line when that position still exists.
    void Reload();

    void BtnAddClick();
    void BtnDelClick();
    void BtnUpClick();
    void BtnDownClick();

    QWidget* PanelView;
    QGroupBox* GBoxView;
    QListWidget* LBoxView;       // a line carries its column's position in Config
    QPushButton* BtnUp;
    QPushButton* BtnDown;
    QWidget* PanelMenu;
    QPushButton* BtnAdd;
    QPushButton* BtnDel;
    QWidget* PanelViewNon;
    QGroupBox* GBoxViewNon;
    QListWidget* LBoxViewNon;    // a line carries its station's ChannelTv and ChannelEx

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
    // Exchanges the columns of the selected line and the line `step` away
    // and selects that line.
    void ExchangeWith(int step);
    // The station table of the live settings (nullptr without a model root).
    const TDataTvChannel* Channels() const;
};
