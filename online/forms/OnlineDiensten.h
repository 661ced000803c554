#pragma once

// Puts the services of the online service where the application core finds
// them (core::GetDiensten). Called once, before the start.
namespace online {

void InstallDiensten();

}  // namespace online
