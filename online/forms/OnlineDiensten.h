#pragma once

// Puts the services of the online service and backup subsystem where the
// application core finds them (core::GetDiensten) and registers its
// long-lived notice window fmBericht with the start. Called once, before
// the start.
namespace online {

void InstallDiensten();

}  // namespace online
