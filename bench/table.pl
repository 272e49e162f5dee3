#!/usr/bin/perl
# Turns the benchmark results of one bench/run into Markdown tables.
# Usage: table.pl WORKDIR (with runs.json, documents.json and the data files).
use strict;
use warnings;
use JSON::PP;

my $work = shift or die "usage: table.pl WORKDIR\n";

sub load {
    my ($file) = @_;
    open(my $in, '<', $file) or die "$file: $!\n";
    local $/;
    return decode_json(<$in>);
}

# name/N -> benchmark entry; times in seconds.
sub entries {
    my ($json) = @_;
    my %by;
    for my $b (@{ $json->{benchmarks} }) {
        next if $b->{error_occurred};
        my ($name, $n) = $b->{name} =~ m{^(\w+)/(\d+)} or next;
        my %unit = (ns => 1e-9, us => 1e-6, ms => 1e-3, s => 1);
        $b->{seconds} = $b->{real_time} * $unit{ $b->{time_unit} };
        $by{$name}{$n} = $b;
    }
    return \%by;
}

sub mb { return sprintf('%.1f', $_[0] / (1024 * 1024)); }
sub rate { my ($count, $s) = @_; return $s > 0 ? sprintf('%.0f', $count / $s) : '-'; }

my $runs = entries(load("$work/runs.json"));
my $docs = entries(load("$work/documents.json"));
my $context = load("$work/runs.json")->{context};
my @sizes = sort { $a <=> $b } keys %{ $runs->{Floor} // {} };

print "Report run (mvexe, data file, PDF) against the floor (drawText on the same PDF printer):\n\n";
print "| rows | pages | run time | run rows/s | run pages/s | run peak | floor time | floor rows/s | floor pages/s | floor peak | time ratio | peak allowed |\n";
print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
my (%runTime, %floorTime);
for my $n (@sizes) {
    my $f = $runs->{Floor}{$n};
    my $r = $runs->{ReportRun}{$n};
    my $document = -s "$work/report-$n.xml" // 0;
    my $allowed = $f->{peak_rss_kb} * 1024 + $document;
    $floorTime{$n} = $f->{seconds};
    my @run = ('-') x 5;
    my $ratio = '-';
    if ($r) {
        $runTime{$n} = $r->{seconds};
        my $pages = $r->{pages} == $f->{pages} ? '' : " ($r->{pages}!)";
        @run = (sprintf('%.3f s', $r->{seconds}) . $pages, rate($n, $r->{seconds}),
                rate($r->{pages}, $r->{seconds}), mb($r->{peak_rss_kb} * 1024) . ' MB');
        $ratio = sprintf('%.2f', $r->{seconds} / $f->{seconds});
    }
    printf "| %d | %d | %s | %s | %s | %s | %.3f s | %s | %s | %s MB | %s | %s MB |\n",
        $n, $f->{pages}, @run[0 .. 3], $f->{seconds}, rate($n, $f->{seconds}),
        rate($f->{pages}, $f->{seconds}), mb($f->{peak_rss_kb} * 1024), $ratio, mb($allowed);
}
print "\n";
for my $pair ([1000, 10000], [10000, 100000]) {
    my ($a, $b) = @$pair;
    next unless $floorTime{$a} && $floorTime{$b};
    my $run = $runTime{$a} && $runTime{$b} ? sprintf('%.2f', $runTime{$b} / $runTime{$a}) : '-';
    printf "Cost growth from %d to %d rows: report run %s times, floor %.2f times.\n",
        $a, $b, $run, $floorTime{$b} / $floorTime{$a};
}
print "\n(peak allowed: the floor's peak memory plus the size of the data document.)\n\n";

print "Data documents and report files, in process:\n\n";
print "| N | parse document | parse rows/s | parse MB/s | write report | write objects/s | read report | read objects/s |\n";
print "|---:|---:|---:|---:|---:|---:|---:|---:|\n";
for my $n (sort { $a <=> $b } keys %{ $docs->{ParseDataDocument} // {} }) {
    my $p = $docs->{ParseDataDocument}{$n};
    my $w = $docs->{WriteReport}{$n};
    my $r = $docs->{ReadReport}{$n};
    printf "| %d | %.1f ms | %.0f | %.1f | %s | %s | %s | %s |\n", $n, $p->{seconds} * 1e3,
        $p->{items_per_second}, $p->{bytes_per_second} / (1024 * 1024),
        $w ? sprintf('%.1f ms', $w->{seconds} * 1e3) : '-', $w ? sprintf('%.0f', $w->{items_per_second}) : '-',
        $r ? sprintf('%.1f ms', $r->{seconds} * 1e3) : '-', $r ? sprintf('%.0f', $r->{items_per_second}) : '-';
}
print "\n";

print "The data document as mvexe reads it (bytes in the handler's pieces) against Qt's reader alone on the same pieces:\n\n";
print "| N | handler | handler rows/s | bare reader | handler's own part | handler / bare reader |\n";
print "|---:|---:|---:|---:|---:|---:|\n";
for my $n (sort { $a <=> $b } keys %{ $docs->{ParseDataBytes} // {} }) {
    my $h = $docs->{ParseDataBytes}{$n};
    my $b = $docs->{BareReaderPass}{$n} or next;
    printf "| %d | %.1f ms | %.0f | %.1f ms | %.1f ms | %.2f |\n", $n, $h->{seconds} * 1e3, $h->{items_per_second},
        $b->{seconds} * 1e3, ($h->{seconds} - $b->{seconds}) * 1e3, $h->{seconds} / $b->{seconds};
}
print "\n";

# The machine.
my $cpu = '';
if (open(my $info, '<', '/proc/cpuinfo')) {
    while (<$info>) { if (/^model name\s*:\s*(.*)$/) { $cpu = $1; last; } }
}
my $memory = '';
if (open(my $mem, '<', '/proc/meminfo')) {
    while (<$mem>) { if (/^MemTotal:\s*(\d+)/) { $memory = sprintf('%.1f GiB', $1 / (1024 * 1024)); last; } }
}
chomp(my $cores = `nproc`);
printf "Machine: %s, %s cores (nproc), %s memory; %s.\n", $cpu, $cores, $memory, $context->{date} // '';
