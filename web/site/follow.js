// Following a MIDI clock: the "Follow MIDI clock" control asks the browser
// for MIDI access (only when used, so no visitor is asked unprompted), lists
// the inputs and follows the chosen one. Each clock message's own time stamp
// (MIDIMessageEvent.timeStamp, taken when the message arrived) goes to the
// core's clock estimator; each change of its two-decimal tempo is written
// into the tempo box the way typed text is, so the filter, the results and
// the address follow, and the visitor may still type in between.
//
// While a clock is followed, a line right under the tempo box says what is
// followed and, in words, when the clock stops or stops arriving (the tempo
// then stays as it was, never drawn down by the missing ticks), with a button
// that stops following: in view whatever part of the page is open. The line
// under the control itself says what happens on the way (asking the browser
// for access, no inputs, refusals) and how following ended; when that part
// of the page is closed, the page's notice says how it ended instead. Nothing
// here runs per keystroke; while following, a quarter-second timer only asks
// the estimator for its state.

const kStateCheckMs = 250;

const quoted = (input) => `"${input.name || input.id || 'unnamed input'}"`;

// elements: { button, select, line, details, bar, barText, barStop };
// `write(bpmText)` sets the tempo box; `notice(text)` says a thing in the
// page's notice.
export function bindFollow({ button, select, line, details, bar, barText, barStop }, core, { write, notice }) {
  // The bar's height, for the page's scroll padding while it shows (its
  // text size and its Stop button set it).
  new ResizeObserver(([entry]) => {
    const height = entry.borderBoxSize?.[0]?.blockSize ?? entry.contentRect.height;
    if (height > 0) document.documentElement.style.setProperty('--following-height', `${height}px`);
  }).observe(bar);
  let access = null;
  let input = null;  // the input followed, or null
  let clock = null;
  let written = null;  // the text this follower last wrote
  let described = '';
  let timer = 0;

  // The sentence that ends a message when following ends or falters.
  const held = () => (written === null ? '' : ` The tempo stays at ${written}.`);

  // The line under the control (live while its part of the page is open).
  const say = (text) => {
    if (line.textContent !== text) line.textContent = text;
  };
  // The state while following, in the line under the tempo box.
  // One line, cut with an ellipsis should it still be long.
  // `short`: the bar's words (its point first, in a few words); `text`, the
  // whole sentence, is its title.
  const show = (text, short) => {
    if (barText.textContent !== short) barText.textContent = short;
    if (barText.title !== text) barText.title = text;
  };
  // How following ended: where the visitor is looking.
  const ended = (text) => {
    bar.hidden = true;
    barText.textContent = '';
    say(text);
    if (!details.open) notice(text);
  };

  const describe = () => {
    if (!input) return;
    const state = clock.state(performance.now());
    if (`${state} ${written}` === described) return;
    described = `${state} ${written}`;
    const name = quoted(input);
    // On the bar, the state and the tempo first, in words that fit beside
    // its Stop button on a phone, upright or on its side; the sentence with
    // the input's name in its title.
    const holding = written === null ? '' : ` Holding ${written}.`;
    switch (state) {
      case 'following':
        if (written === null) show(`Following the MIDI clock from ${name}.`, 'Following the clock.');
        else show(`Following ${written} BPM from ${name}.`, `Following ${written}`);
        break;
      case 'stopped':
        show(`The clock from ${name} stopped.${held()}`, `Stopped.${holding}`);
        break;
      case 'silent':
        show(`No clock is arriving from ${name}.${held()}`, `No clock.${holding}`);
        break;
      case 'outOfRange':
        show(`The clock from ${name} gives no usable tempo.${held()}`, `No usable tempo.${holding}`);
        break;
      case 'tooSlow':
        show(`The clock from ${name} runs too slow to be a tempo.${held()}`, `Too slow.${holding}`);
        break;
      case 'twoClocks':
        show(`Two clocks arrive on this port, ${name}.${held()}`, `Two clocks.${holding}`);
        break;
      default:
        show(`Waiting for a MIDI clock from ${name}.`, 'Waiting for a clock.');
    }
  };

  const onMessage = (event) => {
    const message = clock.message(event.data?.[0], event.timeStamp);
    if (message === 'other') return;
    if (message === 'tick') {
      const text = clock.bpmText();
      if (text !== null && text !== written) {
        written = text;
        write(text);
      }
    }
    describe();
  };

  const stop = () => {
    if (input) input.onmidimessage = null;
    input = null;
    clearInterval(timer);
    timer = 0;
    clock?.dispose();
    clock = null;
    button.textContent = 'Follow MIDI clock';
    bar.hidden = true;
  };

  const follow = (chosen) => {
    stop();
    input = chosen;
    clock = core.createClockTempo();
    written = null;
    described = '';
    input.onmidimessage = onMessage;
    timer = setInterval(describe, kStateCheckMs);
    button.textContent = 'Stop following';
    say('');
    bar.hidden = false;
    describe();
  };

  const inputs = () => (access ? [...access.inputs.values()] : []);

  // The list as the browser has it now; the choice kept where it still is.
  const list = () => {
    const kept = select.value;
    const options = inputs().map((each) => new Option(each.name || each.id, each.id));
    select.replaceChildren(...options);
    if (options.some((option) => option.value === kept)) select.value = kept;
    select.disabled = options.length === 0;
  };

  const chosen = () => inputs().find((each) => each.id === select.value) ?? null;

  const requestAccess = async () => {
    if (typeof navigator.requestMIDIAccess !== 'function') {
      say('This browser has no MIDI support, so the page cannot follow a clock here.');
      return false;
    }
    // The browser may ask the visitor first, or take a moment to open MIDI.
    say('Asking the browser for access to MIDI…');
    try {
      access = await navigator.requestMIDIAccess();
    } catch (error) {
      const refused = error?.name === 'SecurityError' || error?.name === 'NotAllowedError';
      say(refused
        ? 'MIDI access was not allowed, so the page cannot follow a clock. It can be allowed in the site settings.'
        : `MIDI could not be opened here (${error?.message || error}), so the page cannot follow a clock.`);
      return false;
    }
    access.onstatechange = () => {
      list();
      if (input && input.state === 'disconnected') {
        const name = quoted(input);
        stop();
        ended(`${name} was disconnected.${held()}`);
      }
    };
    list();
    say('');
    return true;
  };

  const stopFollowing = () => {
    stop();
    ended(`Not following.${held()}`);
  };
  let asking = false;
  button.addEventListener('click', async () => {
    if (input) {
      stopFollowing();
      return;
    }
    if (asking) return;
    asking = true;
    const granted = access !== null || (await requestAccess());
    asking = false;
    if (!granted) return;
    const first = chosen();
    if (!first) {
      say('No MIDI input is connected. Connect one and try again.');
      return;
    }
    follow(first);
  });
  barStop.addEventListener('click', () => {
    if (input) stopFollowing();
  });

  select.addEventListener('change', () => {
    const next = chosen();
    if (input && next && next !== input) follow(next);
  });
}
