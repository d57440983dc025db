#pragma once

class TMainForm;

// The track commands of the main window: renaming and deleting the track of the active page,
// its advertising banner and the empty row. Each acts on the active page and the window's
// selection and reports whether it changed the document.
namespace TrackOperations {
// "Gleis umbenennen": asks for the name until it is new or the user gives up.
bool RenameTrack(TMainForm &form);
// "Gleis löschen": a track without trains goes with its page; one with trains is refused.
bool DeleteTrack(TMainForm &form);
// "Werbebanner einfügen": a picture file for the track's poster banner.
bool SetBannerToTrack(TMainForm &form);
// "Leerzeile einfügen": an empty train below the train of the bottom selected row.
bool InsertBlankLine(TMainForm &form);
} // namespace TrackOperations

// Connects the commands of track operations, clipboards and insertions (call once from the
// window's constructor).
void ConnectTrackActions(TMainForm *form);
