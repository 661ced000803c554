#pragma once

// The results imports in the program: the menu items that open the import
// forms, and the long-lived Bricon form and breeder pick list.

namespace imports {

// Registers the forms with the start. Called by the program before it starts.
void RegistreerImportForms();

}  // namespace imports
