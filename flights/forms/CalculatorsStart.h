#pragma once

namespace flights {

// Registers the velocity calculator as a long-lived form and connects the
// main-menu items of the speed calculation, the arrival-time estimate and
// the velocity calculator.
void RegistreerCalculatorForms();

}  // namespace flights
