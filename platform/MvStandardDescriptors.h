#pragma once

// Puts /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed. A program started with one of them closed would otherwise hand it
// to the next file it opens (Qt's own come first), and the report channel
// would then read or write that file as its standard stream. Called first
// thing in main, before anything opens a descriptor.
void OpenClosedStandardDescriptors();
