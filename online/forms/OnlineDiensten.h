#pragma once

// Puts the services of the online service and backup subsystem where the
// application core finds them (core::GetDiensten), and makes the notice
// window fmBericht when it is not there yet. Called once at start, after
// the main window.
namespace online {

void InstallDiensten();

}  // namespace online
