#pragma once

// The online service as far as the main window and the owner settings
// form use it at start and at closing.

#include <QString>

namespace online {

// Deletes the request bodies, reply files and logs of the online service in
// the current folder (the start folder); names match without regard to
// case, and a file that cannot be deleted is left without a message.
void DeleteTempFiles();

// The start-up checks and the upload of the publication settings talk to
// the service at its address, a setting. That conversation is not in this
// program yet: with no address set these ask nothing, report nothing and
// answer false.
bool CheckPrestatiebestand(const QString& jaar);
bool CheckVersie(const QString& jaar);
bool UploadInstellingen();

}  // namespace online
