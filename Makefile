# The two commands of the README, plus the sanitizer run that CI adds.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)

.PHONY: all setup build run test test-asan test-tsan bench clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Dropping the autogen stamps makes moc look again at headers that gained Q_OBJECT since
# the last configure; otherwise an incremental build can miss them and fail to link.
build: setup $(BUILD)/build.ninja
	@find $(BUILD) -path '*_autogen/timestamp' -delete
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/ostrand

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

$(ASAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTRAND_SANITIZE=ON

# g++ 12's leak checker keeps its own table of the thread-local blocks of loaded libraries and,
# on this glibc, can record one at a bogus address (seen after a JPEG decode loads Qt's image
# plugin); the check at exit then faults instead of reporting. Without that table the blocks
# are still found through glibc's own, so nothing reachable is reported as leaked.
test-asan: setup $(ASAN_BUILD)/build.ninja
	@find $(ASAN_BUILD) -path '*_autogen/timestamp' -delete
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 600

$(TSAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAND_TSAN=ON

# The work the paint spreads over threads, and the tests that paint busy pages with it, under
# the race detector. Qt itself is not built for it: what Qt's own threads do among themselves
# (a picture converted in pieces) is not watched, and only these tests run there; a run that
# finds none of them fails.
TSAN_TESTS = ^(Parallel|PaintShortcutsTest\.|KeptStrokesTest\.|Positions/ScrolledViewTest\.)
test-tsan: setup $(TSAN_BUILD)/build.ninja
	@find $(TSAN_BUILD) -path '*_autogen/timestamp' -delete
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target platform_tests engine_tests
	TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1" \
	  ctest --test-dir $(TSAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS) --timeout 600 -R '$(TSAN_TESTS)'

# The in-process benchmarks, each beside its floor (bench/README.md): 5 repetitions taken in
# random interleaved order, reported as mean, median and min. Pass BENCH_ARGS, e.g.
# BENCH_ARGS=--benchmark_filter=Paint. The side-by-side with other programs is
# bench/compare-peers.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
bench: build
	QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QT_ENABLE_HIGHDPI_SCALING=0 $(BUILD)/bench/ostrand_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
