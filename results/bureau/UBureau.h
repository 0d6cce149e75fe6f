#pragma once

// (name chosen) The office library's installation: the layers it holds made the routines of the
// core's seams (results/UDocumentsBureau).
//
// Failures: none; without LibreOffice (its SDK at build time, its program at run time) nothing is
// installed and the seams keep their error 103.
namespace UBureau {

// True when the office layers are built in and an office program is installed.
bool OfficeDisponible();
// After the program's start (which puts the stand-ins back).
void Installer();

} // namespace UBureau
