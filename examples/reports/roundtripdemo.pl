#!/usr/bin/perl
# The roundtrip demo's report script: reads the parts the application sent
# to it and answers with a part of its own for the application.
use strict;
use warnings;

binmode STDIN;
binmode STDOUT;
local $/;
my $received = <STDIN>;
$received = '' unless defined $received;

# The text arrives escaped and is passed on escaped.
my ($said) = $received =~ m{<string>(.*?)</string>}s;
$said = 'nothing' unless defined $said;

print '<?xml version="1.0" encoding="UTF-8"?>';
print '<o><MvData><o><MvScript><o><string>Hello from script! The application said: '
    . $said . '</string></o></MvScript></o></MvData></o>';
print '<;>';
