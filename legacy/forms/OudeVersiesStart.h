#pragma once

// The old-edition imports in the program: the items of the submenu
// "Importeren oudere versies" open their import windows.

namespace legacy {

// Registers the forms with the start. Called by the program before it starts.
void RegistreerOudeVersieForms();

}  // namespace legacy
