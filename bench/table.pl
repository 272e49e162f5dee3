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

# The report run of one workload against its floor.
sub runs_table {
    my ($title, $floorName, $runName, $prefix) = @_;
    my @sizes = sort { $a <=> $b } keys %{ $runs->{$floorName} // {} };
    return unless @sizes;
    print "$title\n\n";
    print "| rows | pages | run time | run rows/s | run pages/s | run peak | floor time | floor rows/s | floor pages/s | floor peak | time ratio | peak above floor per row |\n";
    print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    my (%runTime, %floorTime);
    for my $n (@sizes) {
        my $f = $runs->{$floorName}{$n};
        my $r = $runs->{$runName}{$n};
        $floorTime{$n} = $f->{seconds};
        my @run = ('-') x 4;
        my ($ratio, $perRow) = ('-', '-');
        if ($r) {
            $runTime{$n} = $r->{seconds};
            my $pages = $r->{pages} == $f->{pages} ? '' : " ($r->{pages}!)";
            @run = (sprintf('%.3f s', $r->{seconds}) . $pages, rate($n, $r->{seconds}),
                    rate($r->{pages}, $r->{seconds}), mb($r->{peak_rss_kb} * 1024) . ' MB');
            $ratio = sprintf('%.2f', $r->{seconds} / $f->{seconds});
            $perRow = sprintf('%.2f KB', ($r->{peak_rss_kb} - $f->{peak_rss_kb}) / $n);
        }
        printf "| %d | %d | %s | %s | %s | %s | %.3f s | %s | %s | %s MB | %s | %s |\n",
            $n, $f->{pages}, @run[0 .. 3], $f->{seconds}, rate($n, $f->{seconds}),
            rate($f->{pages}, $f->{seconds}), mb($f->{peak_rss_kb} * 1024), $ratio, $perRow;
    }
    print "\n";
    for my $i (1 .. $#sizes) {
        my ($a, $b) = @sizes[$i - 1, $i];
        my $run = $runTime{$a} && $runTime{$b} ? sprintf('%.2f', $runTime{$b} / $runTime{$a}) : '-';
        printf "Cost growth from %d to %d rows: report run %s times, floor %.2f times.\n",
            $a, $b, $run, $floorTime{$b} / $floorTime{$a};
    }
    print "\n";
}

runs_table("Report run of five words a row (mvexe, data file, PDF) against the floor (drawText on the same PDF printer):",
           'Floor', 'ReportRun');
runs_table("Report run of six values a row, names, addresses, dates, amounts and states of one to six words, aligned left, centre and right, addresses on two lines in some rows, against the floor that draws the same words at the same places:",
           'ValuesFloor', 'ValuesRun');

# The invoice: its notes below the table of items.
my @invoices = sort { $a <=> $b } keys %{ $runs->{InvoiceRun} // {} };
if (@invoices) {
    print "The example invoice with N rows of items and its notes below them (mvexe):\n\n";
    print "| rows | pages | run time | run rows/s | run peak | time / time of half the rows |\n";
    print "|---:|---:|---:|---:|---:|---:|\n";
    my $previous;
    for my $n (@invoices) {
        my $r = $runs->{InvoiceRun}{$n};
        my $growth = $previous && $n == 2 * $previous->[0] ? sprintf('%.2f', $r->{seconds} / $previous->[1]) : '-';
        printf "| %d | %d | %.3f s | %s | %s MB | %s |\n", $n, $r->{pages}, $r->{seconds},
            rate($n, $r->{seconds}), mb($r->{peak_rss_kb} * 1024), $growth;
        $previous = [$n, $r->{seconds}];
    }
    print "\n";
}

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

print "The data document as mvexe reads it (bytes in the handler's pieces, the plain form through its own scanner) against Qt's reader alone on the same pieces:\n\n";
print "| N | handler | handler rows/s | bare reader | handler / bare reader |\n";
print "|---:|---:|---:|---:|---:|\n";
for my $n (sort { $a <=> $b } keys %{ $docs->{ParseDataBytes} // {} }) {
    my $h = $docs->{ParseDataBytes}{$n};
    my $b = $docs->{BareReaderPass}{$n} or next;
    printf "| %d | %.1f ms | %.0f | %.1f ms | %.2f |\n", $n, $h->{seconds} * 1e3, $h->{items_per_second},
        $b->{seconds} * 1e3, $h->{seconds} / $b->{seconds};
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
my $load = '';
if (open(my $avg, '<', '/proc/loadavg')) { ($load) = split ' ', scalar <$avg>; }
printf "Machine: %s, %s cores (nproc), %s memory; %s; load average %s at the end.\n", $cpu, $cores, $memory,
    $context->{date} // '', $load;
