#pragma once
// The Export button of the Result page: the save dialog (through Dialogs()),
// the file in the format its name asks for, and the confirmation.
namespace kvl {

class TDeleteDuplicatesForm;

// Nothing happens while the result list has no line. True when a file was written.
bool ExportButtonClick(TDeleteDuplicatesForm& form);

} // namespace kvl
