#!/usr/bin/perl
# Compares the words of two PDF files and where they stand, page by page
# (to 0.01 pt): the floor must draw what the report run draws, where it
# draws it. Usage: same-places.pl A.pdf B.pdf; exit 0 when they agree.
use strict;
use warnings;

sub words {
    my ($pdf) = @_;
    open(my $in, '-|', 'pdftotext', '-bbox', $pdf, '-') or die "pdftotext: $!\n";
    my @pages;
    while (<$in>) {
        push @pages, [] if /<page /;
        if (/<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>(.*)<\/word>/) {
            push @{ $pages[-1] }, sprintf('%s @ %.2f,%.2f', $3, $1, $2);
        }
    }
    close($in) or die "pdftotext failed on $pdf\n";
    return [ map { [ sort @$_ ] } @pages ];
}

my ($a, $b) = @ARGV;
die "usage: same-places.pl A.pdf B.pdf\n" unless $a && $b;
my ($pa, $pb) = (words($a), words($b));
if (@$pa != @$pb) {
    printf "Page counts differ: %d and %d.\n", scalar @$pa, scalar @$pb;
    exit 1;
}
for my $page (0 .. $#$pa) {
    my ($wa, $wb) = ($pa->[$page], $pb->[$page]);
    for my $i (0 .. ($#$wa > $#$wb ? $#$wa : $#$wb)) {
        my ($x, $y) = ($wa->[$i] // '(none)', $wb->[$i] // '(none)');
        next if $x eq $y;
        printf "Page %d differs: %s against %s.\n", $page + 1, $x, $y;
        exit 1;
    }
}
my $words = 0;
$words += @$_ for @$pa;
printf "Same %d words at the same places on all %d pages.\n", $words, scalar @$pa;
exit 0;
