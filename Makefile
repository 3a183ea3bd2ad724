# Two commands for a newcomer: `make run` and `make test`.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
CTEST ?= ctest
CPACK ?= cpack
# Extra options for every configure, e.g. CMAKE_FLAGS=-DPRINTDESK_WERROR=ON.
CMAKE_FLAGS ?=
PROGRAMS = printdesk printdesk_basic printdesk_screen

.PHONY: all build run test test-build test-posix test-asan test-tsan test-tsa fuzz fuzz-ci reliability bench install clean windows test-windows package package-deb package-windows package-check

all: build

# The three programs only: no test is built, and GoogleTest is not needed.
build:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	$(CMAKE) --build build -j $(JOBS) --target $(PROGRAMS)

# Starts printdesk in build/desk/, seeded with the sample texts.
run: build
	mkdir -p build/desk
	cp -n samples/*.txt build/desk/ 2>/dev/null || true
	cd build/desk && ../printdesk

# A unity build here (a few large files in place of many small ones: half
# as much to compile); every other build compiles each file alone, which
# keeps each file's includes checked. So two files of one target may not
# define the same name, even in anonymous namespaces.
test:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCMAKE_UNITY_BUILD=ON \
	  $(CMAKE_FLAGS)
	$(CMAKE) --build build -j $(JOBS)
	$(CTEST) --test-dir build --output-on-failure -j $(JOBS)

# The build a newcomer makes, each in a fresh tree of its own with
# GoogleTest hidden: the default configure builds the three programs and no
# test, installing them to a new prefix compiles nothing again, and asking
# for the tests names the package to install. A step of its own, as it
# builds everything afresh.
BUILD_CHECK_CXX ?= $(or $(CXX),c++)
BUILD_CHECK_WERROR = $(if $(findstring PRINTDESK_WERROR=ON,$(CMAKE_FLAGS)),ON,OFF)
test-build:
	for mode in programs tests; do \
	  $(CMAKE) -DMODE=$$mode -DSOURCE=$(CURDIR) -DTREE=$(CURDIR)/build-check/$$mode \
	    -DCXX=$(BUILD_CHECK_CXX) -DWERROR=$(BUILD_CHECK_WERROR) -DJOBS=$(JOBS) \
	    -P tests/build_without_gtest.cmake || exit 1; \
	done

# The whole suite on the POSIX-only build: none of Linux's extras, the path
# Cygwin, MSYS2, macOS and FreeBSD take, in build-posix/.
test-posix:
	$(CMAKE) -S . -B build-posix -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DPRINTDESK_POSIX_ONLY=ON $(CMAKE_FLAGS)
	$(CMAKE) --build build-posix -j $(JOBS)
	$(CTEST) --test-dir build-posix --output-on-failure -j $(JOBS)

# 64-bit Windows, cross-built with MinGW-w64's GCC (POSIX threads), linked
# statically, in build-windows/: printdesk.exe, printdesk_basic.exe and
# printdesk_screen.exe. Needs g++-mingw-w64-x86-64-posix.
WINDOWS_TOOLCHAIN = cmake/mingw-w64-x86_64.cmake
WINDOWS_PROGRAMS = printdesk printdesk_basic printdesk_screen
windows:
	$(CMAKE) -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	$(CMAKE) --build build-windows -j $(JOBS) --target $(WINDOWS_PROGRAMS)

# The Windows build's unit tests as Windows programs under Wine, then the
# end-to-end tests, built for Linux in build-windows-e2e/, run against its
# .exe programs through Wine. Needs also wine64 and googletest (its
# sources). Wine keeps its prefix in build-windows/wine-prefix (made on first
# use); a running `wineserver -p` (as .ci/run starts one) makes each program
# start in tens of milliseconds.
WINE ?= $(firstword $(shell command -v wine 2>/dev/null) $(wildcard /usr/lib/wine/wine64) \
  $(shell command -v wine64 2>/dev/null))
test-windows: export WINEPREFIX ?= $(CURDIR)/build-windows/wine-prefix
test-windows: export WINEDEBUG ?= -all
test-windows:
	@test -n "$(WINE)" || { echo "make test-windows: no wine; install wine64" >&2; exit 1; }
	$(CMAKE) -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCMAKE_CROSSCOMPILING_EMULATOR=$(WINE) \
	  $(CMAKE_FLAGS)
	$(CMAKE) --build build-windows -j $(JOBS)
	$(CMAKE) -S . -B build-windows-e2e -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DPRINTDESK_E2E_PROGRAM_DIR=$(CURDIR)/build-windows -DPRINTDESK_E2E_LAUNCHER=$(WINE) \
	  $(CMAKE_FLAGS)
	$(CMAKE) --build build-windows-e2e -j $(JOBS) --target printdesk_e2e_tests
	test -f "$$WINEPREFIX/system.reg" || $(WINE) wineboot -i </dev/null
	@# Wine's own services, started now with none of the tests' streams: a test
	@# program that started them would find its output pipe held open by them
	@# for as long as the wineserver runs (forever, under wineserver -p).
	$(WINE) wineboot </dev/null >/dev/null 2>&1
	$(CTEST) --test-dir build-windows --output-on-failure -j $(JOBS)
	$(CTEST) --test-dir build-windows-e2e --output-on-failure -j $(JOBS)

test-asan:
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
	  -DPRINTDESK_SANITIZE=address,undefined $(CMAKE_FLAGS)
	$(CMAKE) --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST) --test-dir build-asan --output-on-failure -j $(JOBS)

# The print storms at their full size here (make test runs a few hundred
# requests each).
STRESS_REQUESTS ?= 2000
test-tsan:
	$(CMAKE) -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
	  -DPRINTDESK_SANITIZE=thread $(CMAKE_FLAGS)
	$(CMAKE) --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan_suppressions.txt \
	  PRINTDESK_STRESS_REQUESTS=$(STRESS_REQUESTS) \
	  $(CTEST) --test-dir build-tsan --output-on-failure -j $(JOBS)

# clang++ with warnings as errors, its lock checks (-Wthread-safety) on the
# libraries and programs, then the tests, in build-tsa/.
TSA_CXX ?= clang++
test-tsa:
	$(CMAKE) -S . -B build-tsa -DCMAKE_CXX_COMPILER=$(TSA_CXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DBUILD_TESTING=ON -DPRINTDESK_WERROR=ON $(CMAKE_FLAGS)
	$(CMAKE) --build build-tsa -j $(JOBS)
	$(CTEST) --test-dir build-tsa --output-on-failure -j $(JOBS)

# libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-fuzz/; each runs FUZZ_SECONDS from a scratch copy of its seed corpus.
FUZZ_CXX ?= clang++
fuzz-ci: FUZZ_SECONDS ?= 60
fuzz: FUZZ_SECONDS ?= 600

fuzz-ci fuzz:
	$(CMAKE) -S . -B build-fuzz -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPRINTDESK_SANITIZE=address,undefined -DPRINTDESK_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	$(CMAKE) --build build-fuzz -j $(JOBS)
	bash tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Fuzzing, the print storms under ThreadSanitizer (2000 requests), the
# interleavings of the job threads within two preemptions and the fault
# tests, in one table; FUZZ_SECONDS per fuzz target (default 60).
reliability:
	bash scripts/reliability.sh

# One table of figures against their targets (about two minutes; it writes
# files of up to 1 GiB in the temporary folder). BENCH_ARGS=--quick checks in
# seconds that every benchmark still runs; Google Benchmark's own flags, such
# as --benchmark_filter, pass through BENCH_ARGS too. Always an optimised
# build: figures of a debug build would mean nothing.
bench:
	$(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DPRINTDESK_BENCH=ON $(CMAKE_FLAGS)
	$(CMAKE) --build build-bench -j $(JOBS) --target printdesk_bench
	build-bench/bench/printdesk_bench $(BENCH_ARGS)

# The programs in PREFIX/bin, the sample texts in
# PREFIX/share/printdesk/samples (the folder their --help names), the
# manual pages in PREFIX/share/man/man1, README and the licence in
# PREFIX/share/doc/printdesk.
install:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX)) $(CMAKE_FLAGS)
	$(CMAKE) --build build -j $(JOBS) --target $(PROGRAMS)
	$(CMAKE) --install build

# Both packages: the Debian package build-package/printdesk_VERSION_ARCH.deb
# (package-deb) and the Windows archive build-windows/printdesk-VERSION-win64.zip
# (package-windows). Without MinGW-w64's GCC the Debian package is still
# made, then make package fails, saying that the archive was not made and
# which package to install.
package: package-deb package-windows

# The Debian package, from a Release build of its own in build-package/,
# with Debian's hardening flags (dpkg-buildflags) and the web page required.
# Needs dpkg-dev (dpkg-buildflags, and dpkg-shlibdeps for the dependencies).
# Its changelog is dated with the last commit's time, or now outside Git.
SOURCE_DATE_EPOCH ?= $(or $(shell git log -1 --format=%ct 2>/dev/null),$(shell date +%s))
DEB_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags
package-deb:
	@command -v dpkg-shlibdeps >/dev/null && command -v dpkg-buildflags >/dev/null || { \
	  echo "make package: the Debian package needs dpkg-shlibdeps and dpkg-buildflags;" \
	    "install dpkg-dev" >&2; exit 1; }
	$(CMAKE) -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DPRINTDESK_WEB=ON \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_BUILDFLAGS) --get CPPFLAGS) $$($(DEB_BUILDFLAGS) --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) --get LDFLAGS)" $(CMAKE_FLAGS)
	$(CMAKE) --build build-package -j $(JOBS) --target $(PROGRAMS)
	cd build-package && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) $(CPACK) -G DEB

# The Windows archive, from make windows' build-windows/.
WINDOWS_CXX = x86_64-w64-mingw32-g++-posix
package-windows:
	@command -v $(WINDOWS_CXX) >/dev/null || { \
	  echo "make package: no Windows archive made: the cross build needs $(WINDOWS_CXX);" \
	    "install g++-mingw-w64-x86-64-posix" >&2; exit 1; }
	$(MAKE) --no-print-directory windows
	cd build-windows && $(CPACK) -G ZIP

# What .ci/run checks of the packages make package made: lintian, the
# .deb's programs and manual pages unpacked, the archive's printdesk.exe
# under Wine.
package-check:
	bash scripts/check_packages.sh

clean:
	rm -rf build build-check build-posix build-asan build-tsan build-tsa build-fuzz build-bench \
	  build-windows build-windows-e2e build-package
