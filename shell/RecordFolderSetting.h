// The recording folder the operator chose in the window, kept in the user's
// settings beside the command bars' state for the next start.
#pragma once

#include <string>

// The chosen folder, ending in '/'; empty when none was chosen.
std::string StoredRecordFolder();
// False when the settings cannot be written.
bool StoreRecordFolder(const std::string& strFolder);

// The bundled simulator writes its captures to file where TORVSIM_CAPTURE_DIR
// says: pointed at the recording folder, unless the program was started with
// a folder of its own there. The library reads it when the driver is
// initialised. A vendor's library writes its captures where it writes them.
void PointCapturesAtRecordFolder();
