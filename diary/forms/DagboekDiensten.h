#pragma once

// Puts the diary's services where the application core finds them
// (core::GetDiensten). Called once at start, after the owner settings form.
namespace diary {

void InstallDiensten();

}  // namespace diary
