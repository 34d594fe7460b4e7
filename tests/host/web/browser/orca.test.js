// The web edition with a real screen reader: Orca, with its default settings (browse mode as it
// starts), over speech-dispatcher, in Firefox ESR and in Chromium, each on an Xvfb display of its
// own with a private D-Bus session (and so its own accessibility bus), HOME and XDG folders of its
// own. speech-dispatcher speaks through a module that writes every message it is told to a file
// (no audio: ALSA's default device is the null one), and the tests read that file. Keys are typed
// on the X server (xdotool), as a person's reach Orca before the browser. Nothing is pressed to
// leave browse mode: from the load on, Down says the next entry, Enter opens, Down in an article
// says the row it brings in, and Escape twice says the menu.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const support = require('./support.js');

// Generous: Orca and a browser under Xvfb on a shared machine.
const SpeechMs = 45000;
// How long the menu's words may take to be said at the load before F2 asks for them.
const FirstWordsMs = 15000;

// The page the browser opens first: Enter goes to the reader, as a person opens the address once
// the browser's window is up and the screen reader has told of it.
const START = '<!doctype html><title>Zol #5 start</title><p>Press Enter for the reader.</p>' +
  '<script>addEventListener("keydown", function (event) {' +
  ' if (event.key === "Enter") location.replace("./"); });</script>';

// A process in a group of its own, so that it and everything it starts can be killed at once.
function startGroup(command, args, env, log) {
  const out = fs.openSync(log, 'a');
  const child = spawn(command, args, { env, detached: true, stdio: ['ignore', out, out] });
  fs.closeSync(out);
  child.killGroup = () => { try { process.kill(-child.pid, 'SIGKILL'); } catch (e) {} };
  return child;
}

// Orca runs once a user (a second one refuses to start, or with --replace kills the first): the
// tests of all runs on this machine take turns through a lock file, held by a flock process that
// ends, letting go, when its standard input closes (with this process, however it ends).
async function takeOrcasTurn() {
  const lock = path.join(os.tmpdir(), `zol-orca-${process.getuid()}.lock`);
  const holder = spawn('flock', ['-x', lock, '-c', 'echo held; read line'],
                       { stdio: ['pipe', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    holder.stdout.once('data', resolve);
    holder.once('exit', () => reject(new Error('flock could not take the lock')));
  });
  return () => holder.stdin.end();
}

// Waits until a test of nothing holds, polling; false when the time ran out.
async function until(check, milliseconds) {
  const deadline = Date.now() + milliseconds;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

// speech-dispatcher's settings: one output module, the generic one, whose synthesis appends the
// text it is given to a file; the symbols spoken as speech-dispatcher's own tables name them.
function speechSettings(folder, saidFile) {
  const config = path.join(folder, 'speech-dispatcher');
  fs.mkdirSync(path.join(config, 'modules'), { recursive: true });
  fs.writeFileSync(path.join(config, 'speechd.conf'), [
    'LogLevel 3', `LogDir "${folder}"`, 'AudioOutputMethod "alsa"',
    'AddModule "record" "sd_generic" "record.conf"', 'DefaultModule record',
    'SymbolsPreproc "char"', 'SymbolsPreprocFile "symbols.dic"', 'SymbolsPreprocFile "orca.dic"',
    'SymbolsPreprocFile "orca-chars.dic"', ''].join('\n'));
  fs.writeFileSync(path.join(config, 'modules', 'record.conf'), [
    `GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> ${saidFile}"`,
    'AddVoice "en" "male1" "record"', 'GenericLanguage "en" "english" "utf-8"', ''].join('\n'));
  return config;
}

// Orca, speech-dispatcher, a private D-Bus session and Xvfb for one browser: { env, said, stop }.
// said(from) is what speech-dispatcher was told since the offset from (in characters).
async function startScreenReader(folder) {
  const saidFile = path.join(folder, 'said.txt');
  fs.writeFileSync(saidFile, '');
  const home = path.join(folder, 'home');
  const env = { PATH: process.env.PATH, HOME: home, LANG: 'C.UTF-8', USER: os.userInfo().username };
  for (const [name, sub] of [['XDG_CONFIG_HOME', 'config'], ['XDG_DATA_HOME', 'data'],
                             ['XDG_CACHE_HOME', 'cache'], ['XDG_RUNTIME_DIR', 'run']]) {
    env[name] = path.join(folder, sub);
    fs.mkdirSync(env[name], { recursive: true, mode: 0o700 });
  }
  fs.mkdirSync(home, { recursive: true });
  fs.writeFileSync(path.join(home, '.asoundrc'), 'pcm.!default { type null }\n');
  const stops = [];
  const stop = () => { for (const halt of stops.reverse()) halt(); };
  try {
    const xvfb = await support.startXvfb();
    stops.push(xvfb.stop);
    env.DISPLAY = xvfb.display;
    const bus = startGroup('dbus-daemon', ['--session', '--nofork', '--print-address=1'], env,
                           path.join(folder, 'dbus.log'));
    stops.push(bus.killGroup);
    await until(() => /unix:/.test(fs.readFileSync(path.join(folder, 'dbus.log'), 'utf8')), 10000);
    env.DBUS_SESSION_BUS_ADDRESS = fs.readFileSync(path.join(folder, 'dbus.log'), 'utf8')
      .split('\n').find((line) => line.startsWith('unix:'));
    assert.ok(env.DBUS_SESSION_BUS_ADDRESS, 'the D-Bus session did not start');
    Object.assign(env, { GNOME_ACCESSIBILITY: '1', GTK_MODULES: 'gail:atk-bridge' });

    const socket = path.join(folder, 'speechd.sock');
    const speech = startGroup('speech-dispatcher',
                              ['-s', '-t', '0', '-C', speechSettings(env.XDG_CONFIG_HOME, saidFile),
                               '-S', socket, '-L', folder], env, path.join(folder, 'speechd.out'));
    stops.push(speech.killGroup);
    assert.ok(await until(() => fs.existsSync(socket), 10000), 'speech-dispatcher did not start');
    env.SPEECHD_ADDRESS = `unix_socket:${socket}`;
    const orca = startGroup('orca', [`--debug-file=${path.join(folder, 'orca.log')}`], env,
                            path.join(folder, 'orca.out'));
    stops.push(orca.killGroup);
    // Orca says so when it has started.
    assert.ok(await until(() => fs.readFileSync(saidFile, 'utf8').trim() !== '', SpeechMs),
              'Orca said nothing as it started');
  } catch (error) {
    stop();
    throw error;
  }
  return { env, stops, stop, said: (from = 0) => fs.readFileSync(saidFile, 'utf8').slice(from),
           length: () => fs.readFileSync(saidFile, 'utf8').length };
}

// Waits until what was said since from matches and the speech has stopped for a while; all of
// it, or throws with what was said.
async function hear(reader, from, pattern, what, milliseconds = SpeechMs) {
  if (!await until(() => pattern.test(reader.said(from)), milliseconds)) {
    throw new Error(`Orca never said ${what} (${pattern}); it said:\n${reader.said(from)}`);
  }
  let length = reader.length(), still = Date.now();
  await until(() => {
    if (reader.length() !== length) [length, still] = [reader.length(), Date.now()];
    return Date.now() - still > 1500;
  }, SpeechMs);
  return reader.said(from);
}

// Types a key on the X server, into the focused window.
function typeKey(env, key) {
  execFileSync('xdotool', ['key', key], { env });
}

// The walk: the page loads with the screen reader on, and the keys reach the reader.
async function walk(browserCommand) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zol-orca-'));
  // The browser opens on a page that goes to the reader once its window has the keyboard, as a
  // person's would be when they open the address.
  const { server, url } = await support.startServer({ '/start': START });
  let reader = null, kept = false;
  const letGo = await takeOrcasTurn();
  try {
    reader = await startScreenReader(folder);
    let from = reader.length();
    const [command, ...args] = browserCommand(folder, `${url}start`);
    const browser = startGroup(command, args, reader.env, path.join(folder, 'browser.log'));
    reader.stops.push(browser.killGroup);
    // The window by its title: the start page's, or the reader's where the start page has
    // already gone on to it.
    let window = '';
    await until(() => {
      try {
        window = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Zol #5'],
                              { env: reader.env, encoding: 'utf8' }).trim().split('\n')[0];
      } catch (error) {}  // none yet
      return window !== '';
    }, SpeechMs);
    assert.ok(window, 'the browser\'s window never showed');
    execFileSync('xdotool', ['windowfocus', window], { env: reader.env });
    // Firefox registers its window with the accessibility bus anew as it starts, and Orca, where
    // that news reaches it after the reader's page has loaded, sets its mode back to browsing:
    // the address is opened once Orca has told of the start page and fallen quiet.
    await hear(reader, from, /start/, 'the start page');
    from = reader.length();
    typeKey(reader.env, 'Return');
    // Orca tells of the page as it loads: the menu's words, as the first key wait brings them.
    // Where Orca learns of the load only after the menu came (it sets its live regions anew then,
    // dropping what they said), F2 reads the screen, as it would for a person who heard nothing.
    let menu;
    try {
      menu = await hear(reader, from, /back to the prompt/, 'the menu at the load', FirstWordsMs);
    } catch (error) {
      console.log('# the menu was not said at the load: F2 reads it');
      typeKey(reader.env, 'F2');
      menu = await hear(reader, from, /back to the prompt/, 'the menu after F2');
    }
    from = reader.length();
    typeKey(reader.env, 'Down');
    const down = await hear(reader, from, /articles shading, colour, history, tools/,
                            'the next entry after Down');
    for (const noise of [/angle bracket/, /middle dot/, /art1cls|intr0/]) {
      assert.doesNotMatch(menu + down, noise, 'marks or labels were spoken');
    }
    // Enter opens the section's list, Enter its first article, and Down says the row it brings.
    from = reader.length();
    typeKey(reader.env, 'Return');
    await hear(reader, from, /how to shade with half.blocks/, 'the list of the section');
    from = reader.length();
    typeKey(reader.env, 'Return');
    await hear(reader, from, /upper half block/, 'the article with the glyph it names');
    from = reader.length();
    typeKey(reader.env, 'Down');
    const row = await hear(reader, from, /the lower one .*lower half block.* the bottom/,
                           'the row Down brought in');
    assert.doesNotMatch(row, /double|middle dot/);
    // Escape twice: the list, then the menu.
    from = reader.length();
    typeKey(reader.env, 'Escape');
    await hear(reader, from, /in this section/, 'the list again after Escape');
    from = reader.length();
    typeKey(reader.env, 'Escape');
    await hear(reader, from, /main menu[^]*back to the prompt/, 'the menu after Escape twice');
  } catch (error) {
    kept = true;  // Orca's log and the browser's output, for the reason
    error.message += `\n(the logs are in ${folder})`;
    throw error;
  } finally {
    if (reader) reader.stop();
    letGo();
    server.stop();
    if (!kept) fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('with Orca in Firefox ESR, the keys reach the reader from the load and it says the entries ' +
     'and rows they bring', async () => {
  await walk((folder, url) => {
    // A profile without the first run's tabs or the network checks of a fresh one (whose failed
    // loads a screen reader would hear of).
    const profile = fs.mkdtempSync(path.join(folder, 'firefox-'));
    fs.writeFileSync(path.join(profile, 'user.js'), [
      ['browser.startup.homepage_override.mstone', '"ignore"'],
      ['browser.startup.page', '0'], ['browser.aboutwelcome.enabled', 'false'],
      ['datareporting.policy.dataSubmissionPolicyBypassNotification', 'true'],
      ['toolkit.telemetry.reportingpolicy.firstRun', 'false'],
      ['browser.shell.checkDefaultBrowser', 'false'],
      ['network.captive-portal-service.enabled', 'false'], ['network.connectivity-service.enabled', 'false'],
      ['browser.newtabpage.enabled', 'false'], ['app.update.enabled', 'false'],
      ['extensions.pocket.enabled', 'false'], ['browser.safebrowsing.update.enabled', 'false']
    ].map(([name, value]) => `user_pref("${name}", ${value});`).join('\n') + '\n');
    return ['firefox-esr', '--no-remote', '-new-instance', '--profile', profile, url];
  });
});

test('with Orca in Chromium, the keys reach the reader from the load and it says the entries ' +
     'and rows they bring', async () => {
  await walk((folder, url) => ['chromium', `--user-data-dir=${path.join(folder, 'chromium')}`,
                               '--no-first-run', '--force-renderer-accessibility', '--disable-gpu',
                               '--disable-background-networking', '--disable-component-update',
                               ...(process.getuid() === 0 ? ['--no-sandbox'] : []), url]);
});
