#pragma once

// Puts /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed. A program started with one of them closed would otherwise hand it
// to the next file it opens (Qt's own come first), and the report channel
// would then read or write that file as its standard stream. Called first
// thing in main, before anything opens a descriptor.
void OpenClosedStandardDescriptors();

// True when the standard descriptor fd (0, 1 or 2) was closed when
// OpenClosedStandardDescriptors ran: what it holds now is only the /dev/null
// put there, no stream that the program was given.
bool StandardDescriptorWasClosed(int fd);
