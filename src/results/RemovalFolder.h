#pragma once
// "Remove to a folder": the dated removal folder, the free names inside it,
// and the two records the history reads back: FileRemoveLogs.ini in the logs
// folder (one line per removal folder) and FileRemove.ini in each removal
// folder (one From_/To_ pair per moved file). Every record write replaces
// its file atomically. Paths are written through EscapeIniValue, so a name
// with a line break or another byte a line cannot hold reads back exactly.
#include "common/DateTime.h"
#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl {

// Creates chosen + "yyyymmdd_N" with the lowest N from 1 that is free and
// records it with RecordRemovalFolder. Returns the new folder (ending with
// "/"), or the chosen folder itself (nothing recorded) when creation fails.
std::string MakeRemovalFolder(const std::string& chosen, int scanObject, DateTime today);

// Appends "yyyymmddhhnnss,scanObject,folder" to FileRemoveLogs.ini in logsFolder
// (LogsFolder() when empty). Runs that record at once take turns through a
// lock file beside it, so none loses another's entry.
bool RecordRemovalFolder(int scanObject, const std::string& folder, const std::string& logsFolder = {});

// folder + name, or, while that exists, folder + stem + "_N" + extension
// with the lowest free N. Numbers below firstNumber are known to be taken
// (a removal that moves many files of one name keeps that count, so finding
// a name stays O(1) instead of trying every number again); the number used
// goes to usedNumber (0 for the plain name).
std::string FreeTargetName(const std::string& folder, const std::string& name, long firstNumber = 1,
                           long* usedNumber = nullptr);

// FileRemove.ini of one removal. Open reads "File Count", stamps "Last Time"
// and begins a journal beside it (FileRemove.journal); each move is written
// to the journal before the file moves (BeginMove) and, when it did not
// move, taken back there (EndMove); Close writes the pairs and "File Count"
// into FileRemove.ini and removes the journal. So after a run killed at any
// instant, FileRemove.ini and its journal together name every moved file
// and nothing else: Open and FoldRemovalJournal fold such a journal in.
// Adding a pair costs O(1); FileRemove.ini is written on Open and Close only.
class RemovalRecord {
public:
    RemovalRecord() = default;
    RemovalRecord(const RemovalRecord&) = delete;
    RemovalRecord& operator=(const RemovalRecord&) = delete;
    // Leaves an unclosed record's journal for the next fold.
    ~RemovalRecord();

    bool Open(const std::string& removalFolder, DateTime start);
    // Before moving from to to; false when the journal cannot take the pair
    // (the file must then not be moved).
    bool BeginMove(const std::string& from, const std::string& to);
    // After the move: a moved file joins the record, another is taken back.
    void EndMove(bool moved);
    // A move made already: BeginMove and EndMove(true).
    bool Add(const std::string& from, const std::string& to);
    bool Close();
    int Count() const { return count_; }

private:
    void CloseJournal();
    std::string folder_;
    IniDocument doc_;
    int count_ = 0;
    int journal_ = -1;
    bool ownJournal_ = false; // this record began the journal
    bool pending_ = false;
    std::pair<std::string, std::string> pendingMove_;
};

// A removal's journal as read back: "File Count" when it was begun, and the
// moves after that in order, without those taken back. lastInDoubt: the
// last move has no outcome (the run ended between the journal and the move).
struct RemovalJournal {
    int base = 0;
    std::vector<std::pair<std::string, std::string>> moves;
    bool lastInDoubt = false;
};
// Reads a journal's text; false when it does not begin as one. A line cut
// short by the end of the text, or not well formed, is passed over.
bool ParseRemovalJournal(std::string_view text, RemovalJournal& journal);

// Folds a journal left in removalFolder by a run that never closed its
// record into FileRemove.ini (a move in doubt counts when its target is
// there) and removes the journal. True when none is left; false when the
// journal is unreadable, still held by a running removal, or FileRemove.ini
// cannot be written.
bool FoldRemovalJournal(const std::string& removalFolder);

} // namespace kvl
