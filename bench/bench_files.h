// Scratch files for the benchmarks: a folder of their own (the process works
// in it, as the printer reads jobs from its working folder) and text files of
// a given size, either typical prose lines or one single long line.
#pragma once

#include <string>

enum class TextShape { kTypicalLines, kOneLine };

// Creates the scratch folder and makes it the working folder.
void enter_bench_folder();
// Removes every file of the scratch folder and waits until what was written
// has reached the disk, so that no writeback runs into the next measurement.
void clear_bench_folder();
// Removes the scratch folder and everything in it.
void leave_bench_folder();
std::string bench_folder();

// Writes name with exactly bytes bytes of the shape (once; kept for reuse).
void make_text_file(const std::string& name, long long bytes, TextShape shape);
// Free bytes on the scratch folder's file system.
long long free_bytes();
