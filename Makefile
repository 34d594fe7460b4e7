# The reader's two everyday commands: `make run` builds and starts it, `make test` builds and runs
# every test, once plainly and once with the address and undefined-behaviour sanitizers, and the
# web edition's tests once in three browser engines. `make web` builds the web edition; `make bench`
# prints what the terminal host sends for the program's real screens, what 100 readers at once
# over SSH cost, and the web edition's figures.
# `make windows` cross-builds the Windows console edition into build-windows/, `make windows-zip`
# packs it; `make test` runs its tests under Wine as well.
# `make install` (PREFIX=/usr/local, DESTDIR honoured) installs the reader and the `zol` command,
# `make uninstall` removes them again, `make deb` builds the Debian package in build/package/.
# `make deb-arm64` cross-builds the Debian package for 64-bit ARM (64-bit Raspberry Pi OS, ARM
# servers) in build-arm64/package/; `make test-cross` builds the reader for arm64 and for the
# big-endian s390x and runs, under qemu-user, the core suites and the headless tour, whose frames
# must be this machine's byte for byte, and checks the package of each.
BUILD ?= build
SANITIZED_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
FUZZ_SECONDS ?= 300
PREFIX ?= /usr/local
DESTDIR ?=

WEB_BUILD ?= build-web
WINDOWS_BUILD ?= build-windows

.PHONY: help run build test test-plain test-sanitized test-web web bench docs-frames fuzz setup clean \
        install uninstall deb deb-arm64 test-cross test-fresh cross-tools windows windows-zip test-windows

# The set-up of each target: scripts/setup-debian.sh installs the groups named, when missing.
SETUP = @scripts/setup-debian.sh

run: build
	cd $(BUILD) && ./Zol-05.Exe

build:
	$(SETUP) build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: test-plain test-sanitized test-web test-windows

test-plain:
	$(SETUP) build test terminals ssh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON -DZOL_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitized:
	$(SETUP) build test terminals ssh
	cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZOL_SANITIZE=ON -DZOL_WERROR=ON \
	  -DZOL_TESTS=ON >/dev/null
	cmake --build $(SANITIZED_BUILD) -j $(JOBS)
	cd $(SANITIZED_BUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# `make web` builds the web edition into $(WEB_BUILD)/site/: the art converter and the glyph
# table's generator are built and run natively, and so are (in $(BUILD)) ansrender, which renders
# the icons, the native reader with the headless host's recorder (zol-headless-frames), which
# record the boot picture the page shows before its module arrives, and pagepicture, which writes
# that picture in the form the page draws; the reader itself is built by
# emscripten.
web:
	$(SETUP) build web
	cmake -S tools -B $(WEB_BUILD)/tools -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WEB_BUILD)/tools -j $(JOBS) --target ansconv zolglyphs
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target ansrender pagepicture zol-reader zol-headless-frames
	emcmake cmake -S src/host/web -B $(WEB_BUILD)/wasm -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON \
	  -DZOL_NATIVE_TOOLS=$(CURDIR)/$(WEB_BUILD)/tools -DZOL_SITE=$(CURDIR)/$(WEB_BUILD)/site \
	  -DZOL_ANSRENDER=$(CURDIR)/$(BUILD)/tools/ansrender/ansrender \
	  -DZOL_FRAMES=$(CURDIR)/$(BUILD)/zol-headless-frames \
	  -DZOL_PAGEPICTURE=$(CURDIR)/$(BUILD)/tools/pagepicture/pagepicture \
	  -DZOL_NATIVE_READER=$(CURDIR)/$(BUILD)/Zol-05.Exe >/dev/null
	cmake --build $(WEB_BUILD)/wasm -j $(JOBS)

# The web edition in Debian's chromium, Firefox ESR and WebKitGTK against the native reader's
# screens (built in $(BUILD)).
test-web: web
	$(SETUP) build test web browsers
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON -DZOL_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target zol-reader zol-headless-frames ansrender
	cd tests/host/web/browser && ZOL_SITE=$(CURDIR)/$(WEB_BUILD)/site ZOL_NATIVE_BUILD=$(CURDIR)/$(BUILD) \
	  node --test --test-reporter=tap

# `make windows` builds the Windows edition into $(WINDOWS_BUILD)/Zol-05.Exe with Debian's
# mingw-w64 (cmake/toolchains/mingw-w64.cmake); the art converter is built and run natively, and
# so are ansrender and icopack (in $(BUILD)), which make the program's icon.
windows:
	$(SETUP) build windows
	cmake -S tools -B $(WINDOWS_BUILD)/native-tools -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WINDOWS_BUILD)/native-tools -j $(JOBS) --target ansconv
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target ansrender icopack
	cmake -S src/host/console -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/mingw-w64.cmake \
	  -DZOL_NATIVE_TOOLS=$(CURDIR)/$(WINDOWS_BUILD)/native-tools \
	  -DZOL_ANSRENDER=$(CURDIR)/$(BUILD)/tools/ansrender/ansrender \
	  -DZOL_ICOPACK=$(CURDIR)/$(BUILD)/tools/icopack/icopack >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zol-reader
	@ls $(WINDOWS_BUILD)/Zol-05.Exe

# `make windows-zip` packs it with a README.txt and the LICENSE (as LICENSE.txt) into
# $(WINDOWS_BUILD)/zol-<version>-windows-x64.zip.
windows-zip: windows
	cmake --build $(WINDOWS_BUILD) --target windows-zip
	@ls $(WINDOWS_BUILD)/zol-*-windows-x64.zip

# The Windows edition's tests under Wine, in a Wine prefix of the build's own (booted once), with
# the native reader's tour (built in $(BUILD)) to compare with; skipped where mingw-w64 or Wine is
# missing (the setup installs both).
WINE_PREFIX = $(CURDIR)/$(WINDOWS_BUILD)/wine
test-windows:
	$(SETUP) build test terminals windows
	@if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then \
	  echo "test-windows: skipped, mingw-w64 or Wine is missing (apt-get install" \
	       "g++-mingw-w64-x86-64-posix wine wine64)"; exit 0; fi; \
	$(MAKE) windows && \
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON -DZOL_TESTS=ON >/dev/null && \
	cmake --build $(BUILD) -j $(JOBS) --target zol-reader zol-headless-frames && \
	cmake -S src/host/console -B $(WINDOWS_BUILD) -DZOL_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null && \
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) && \
	{ [ -e $(WINE_PREFIX)/system.reg ] || WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all wineboot -i; } && \
	{ cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  WINEPREFIX=$(WINE_PREFIX) wineserver -k; exit $$status; }

bench: build web
	$(SETUP) build test ssh browsers windows
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target zol-bench
	$(BUILD)/bench/zol-bench
	cmake --build $(BUILD) -j $(JOBS) --target zol-serve-bench
	$(BUILD)/bench/zol-serve-bench
	cd tests/host/web/browser && ZOL_SITE=$(CURDIR)/$(WEB_BUILD)/site node bench.js
	cmake --build $(BUILD) -j $(JOBS) --target zol-console-bench
	@if [ -e $(WINDOWS_BUILD)/Zol-05.Exe ]; then $(BUILD)/bench/zol-console-bench $(WINDOWS_BUILD)/Zol-05.Exe; \
	 else $(BUILD)/bench/zol-console-bench; fi

# `make install` installs what `make build` built, as it is: no set-up and no configuring, so
# that `sudo make install` leaves nothing of root's in the build. With nothing built yet it builds
# first, as the user who called sudo where there is one.
install:
	@if [ ! -e $(BUILD)/cmake_install.cmake ] || [ ! -e $(BUILD)/install/Zol-05.Exe ]; then \
	  echo "install: nothing is built in $(BUILD)/ yet; building it first (make build)"; \
	  if [ "$$(id -u)" = 0 ] && [ -n "$${SUDO_USER:-}" ] && [ "$$SUDO_USER" != root ]; then \
	    sudo -u "$$SUDO_USER" $(MAKE) build BUILD=$(BUILD); else $(MAKE) build BUILD=$(BUILD); fi; \
	fi
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# `make uninstall` removes what the last `make install` listed, and the folders it made once
# they are empty; a file it cannot remove fails it, and the list stays for another try.
uninstall:
	cmake -DLIST=$(abspath $(BUILD))/installed-files.txt -P cmake/Uninstall.cmake

deb: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/package/zol_*.deb

# The builds for other machines: build-ARCH/, each with a root of the target's Debian packages
# (sysroot/, downloaded once) and this machine's generators from $(BUILD)/tools.
CROSS_ARCHITECTURES := arm64 s390x
triplet-arm64 := aarch64-linux-gnu
triplet-s390x := s390x-linux-gnu

# Makes the target's root and configures the build for architecture $(1).
define cross-configure
	scripts/cross-sysroot.sh $(1) $(CURDIR)/build-$(1)/sysroot
	cmake -S . -B build-$(1) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/$(triplet-$(1)).cmake \
	  -DZOL_SYSROOT=$(CURDIR)/build-$(1)/sysroot -DZOL_NATIVE_TOOLS=$(CURDIR)/$(BUILD)/tools \
	  -DZOL_NATIVE_BUILD=$(CURDIR)/$(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON $(2) >/dev/null
endef

# Builds everything for architecture $(1) and runs its tests.
define cross-test
	$(call cross-configure,$(1),-DZOL_TESTS=ON)
	cmake --build build-$(1) -j $(JOBS)
	cd build-$(1) && ctest --output-on-failure -j $(JOBS)
endef

# This machine's generators, which the builds for other machines run.
cross-tools:
	$(SETUP) build cross
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target ansconv zolglyphs

deb-arm64: cross-tools
	$(call cross-configure,arm64)
	cmake --build build-arm64 -j $(JOBS) --target zol-staged
	cd build-arm64 && cpack -G DEB
	@ls build-arm64/package/zol_*_arm64.deb

# The native reader and its recorder of the headless frames give the frames the other machines'
# must equal.
test-cross: cross-tools
	$(SETUP) test cross-test
	cmake -S . -B $(BUILD) -DZOL_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target zol-reader zol-headless-frames
	$(call cross-test,arm64)
	$(call cross-test,s390x)

# `make test-fresh` (as root) runs the first command, ./run, in a fresh minimal Debian 12 made
# by debootstrap in build-fresh/, and says how long it took: slow and downloading (some hundred
# megabytes from Debian's mirror), hence not part of make test.
test-fresh:
	$(SETUP) build test fresh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZOL_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target fresh_debian_tests
	scripts/fresh-debian.sh build-fresh $(BUILD)/tests/install/fresh_debian_tests

docs-frames: build
	cmake --build $(BUILD) -j $(JOBS) --target docs-frames

# `make fuzz` builds the fuzzers with clang++ in build-fuzz/, replays fuzz/corpus/, then runs each
# for FUZZ_SECONDS, all at once (FUZZ_WORKERS=N: N processes each); any finding fails it.
fuzz:
	$(SETUP) build fuzz
	fuzz/run.sh $(FUZZ_SECONDS)

setup:
	$(SETUP) build

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD) build-fuzz $(CROSS_ARCHITECTURES:%=build-%)

help:
	@echo "make run           build the reader and start it in this terminal"
	@echo "make test          build and run every test, plainly, sanitized, in browsers, under Wine"
	@echo "make build         build the reader and the zol command in $(BUILD)/"
	@echo "make install       install what make build built under PREFIX ($(PREFIX)), DESTDIR honoured"
	@echo "make uninstall     remove what the last make install put in place"
	@echo "make deb           build the Debian package in $(BUILD)/package/"
	@echo "make web           build the web edition's site in $(WEB_BUILD)/site/"
	@echo "make windows       cross-build the Windows console edition in $(WINDOWS_BUILD)/"
	@echo "make windows-zip   pack the Windows edition into a zip"
	@echo "make deb-arm64     cross-build the Debian package for 64-bit ARM"
	@echo "make test-plain    the test suites, plainly"
	@echo "make test-sanitized  the test suites under the address and undefined-behaviour sanitizers"
	@echo "make test-web      the web edition's tests in chromium, Firefox ESR and WebKitGTK"
	@echo "make test-windows  the Windows edition's tests under Wine"
	@echo "make test-cross    build for arm64 and s390x and test under qemu-user"
	@echo "make test-fresh    (root) the first command, ./run, on a fresh Debian in a chroot"
	@echo "make bench         measure the terminal's bytes, readers over SSH, the web edition"
	@echo "make fuzz          fuzz the decoders for FUZZ_SECONDS ($(FUZZ_SECONDS)) seconds"
	@echo "make docs-frames   render the README's pictures into docs/"
	@echo "make setup         install what the reader's build needs (Debian, root or sudo)"
	@echo "make clean         remove every build folder"
	@echo "On a fresh Debian without make: ./run and ./test do make run and make test."
