#!/usr/bin/perl
# The push-script demo's report script: it has nothing to tell the
# application and gives the report a caption of its own.
use strict;
use warnings;

binmode STDIN;
binmode STDOUT;
local $/;
my $received = <STDIN>;

print '<?xml version="1.0" encoding="UTF-8"?>';
print '<o><MvData><ScriptTxt><string>Colour chosen by the application</string></ScriptTxt></MvData></o>';
print '<;>';
