#pragma once
// Connects the main window's Delete, Export and Zoom In buttons and the
// Pulverizer's part of Scan Now to their work.
namespace kvl {

class TDeleteDuplicatesForm;

void ConnectResultActions(TDeleteDuplicatesForm& form);

} // namespace kvl
