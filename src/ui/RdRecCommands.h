#pragma once
// The commands on the selected reservation that the guide page, its
// reservation popup and the reservation list page share: delete it, change
// it, and book a programme.
//
// A change runs in two halves. The command finds the reservation (the
// recorder whose list holds the cursor's reservation object, and its
// position there), keeps a copy of it as the list shows it, and starts the
// driver's detail read with a finish handler that carries this change's own
// recorder, position, driver and copy: nothing is shared between commands,
// so a later command cannot redirect it. When the read finishes, the editor
// is posted to the event loop (never opened inside the driver's callback);
// it opens only while that recorder still has that driver: a rebuild of the
// recorder set (the settings dialog) ends every change started before it
// for good, whatever addresses the new drivers get. On OK the
// reservation is found again in the recorder's list as it stands then (the
// detail read replaced the list, and others may have since) by its copy;
// only when exactly one entry matches is the change sent, for that
// position, and the driver selects that entry again and checks the
// recorder's page against it before it posts. Otherwise the user is told
// and nothing is sent. A failed detail read opens nothing. The detail read,
// the change, the delete and the add each tell their failure, or that the
// recorder's model cannot do them, in a box (StartRdRequest, RdRecFailure.h).
//
// Changes that finish while an editor of a change is open wait for it to
// close, whichever command object (guide page, its popup, list page) the
// one or the other came from: the editors of all of them open one at a time,
// in the order their detail reads finished. A change whose command object
// is gone by its turn is dropped.
#include <memory>

#include "recorder/DataRdRecReserve.h"

class QWidget;
class TDataTvScheduleItem;
class TGetRd;
class TGetRdStanderd;

// Where a reservation sits in the recorder set.
struct TRdRecPlace {
    int Rd = -1;      // the recorder's position in DM->DataRd
    int Index = -1;   // the reservation's position in that recorder's list
};

// The place of the cursor's reservation; Rd -1 when nothing is selected or
// the reservation is in no recorder's list.
TRdRecPlace SelectedReservePlace();
// Recorder i of DM->DataRd with a driver, or nullptr.
TGetRd* RecorderWithDriver(int rd);

class TRdRecCommands {
public:
    // owner: the parent of the editors and message boxes (not owned).
    explicit TRdRecCommands(QWidget* owner);
    ~TRdRecCommands();
    TRdRecCommands(const TRdRecCommands&) = delete;
    TRdRecCommands& operator=(const TRdRecCommands&) = delete;

    // Deletes the selected reservation on its recorder (no question asked);
    // false when nothing was started (nothing selected, or a recorder that
    // cannot delete, which is told).
    bool DeleteSelected();
    // Starts a change of the selected reservation; false when nothing was
    // started (as for the delete).
    bool ChangeSelected();
    // Opens the editor for a new booking of programme on recorder rd and
    // sends the add on OK to the recorder the user chose last.
    void BookProgramme(const TDataTvScheduleItem& programme, int rd);

    // Changes of all command objects whose detail read finished and whose
    // editor has not opened yet (and still can).
    static int WaitingEditors();

private:
    struct TChange;
    // The waiting changes and the open editor of all command objects.
    struct TEditors;
    static TEditors& Editors();
    void DetailReady(std::shared_ptr<TChange> change, TGetRdStanderd* sender);
    // Opens the editor of the first waiting change unless an editor is open.
    static void OpenNextEditor();
    void Edit(const std::shared_ptr<TChange>& change);
    // The recorder set still holds the change's recorder with its driver.
    static bool Current(const TChange& change);
    // The position of the change's reservation in its recorder's list as it
    // stands now: the one entry that matches the copy; -1 when none or
    // several do, or the change is not Current.
    static int Relocate(const TChange& change);

    QWidget* owner_;
    // Held by this object only; the finish handlers and waiting changes it
    // gave out hold it weakly, so one that comes after this object is gone
    // does nothing.
    std::shared_ptr<TRdRecCommands*> self_;
};
