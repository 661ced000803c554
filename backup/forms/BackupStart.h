#pragma once

// Backup and restore in the program: the services the core asks for at
// closing (the automatic backup and its notice window), the long-lived
// forms, and the menu items of the backup menu and "Indexeren bestanden".

namespace backup {

// Puts the backup services where the application core finds them
// (core::GetDiensten): the automatic backup, the cloud backup and its
// reminder at closing. Called once, before the start.
void InstallDiensten();

// Lets the close-time check show the cloud-backup reminder (part of
// InstallDiensten).
void InstallCloudHerinnering();

// Registers the forms with the start and finishes a restore that an
// earlier run left half done (before any table opens). Called once, before
// the start, in the start folder.
void RegistreerBackupForms();

}  // namespace backup
