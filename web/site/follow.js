// Following a MIDI clock: the "Follow MIDI clock" control asks the browser
// for MIDI access (only when used, so no visitor is asked unprompted), lists
// the inputs and follows the chosen one. Each clock message's own time stamp
// (MIDIMessageEvent.timeStamp, taken when the message arrived) goes to the
// core's clock estimator; each change of its two-decimal tempo is written
// into the tempo box the way typed text is, so the filter, the results and
// the address follow, and the visitor may still type in between.
//
// The line under the control says what is followed and, in words, when the
// clock stops or stops arriving: the tempo then stays as it was, never drawn
// down by the missing ticks. Nothing here runs per keystroke; while
// following, a quarter-second timer only asks the estimator for its state.

const kClock = 0xf8;
const kStart = 0xfa;
const kContinue = 0xfb;
const kStop = 0xfc;
const kStateCheckMs = 250;

const quoted = (input) => `"${input.name || input.id || 'unnamed input'}"`;

// elements: { button, select, line }; `write(bpmText)` sets the tempo box.
export function bindFollow({ button, select, line }, core, write) {
  let access = null;
  let input = null;  // the input followed, or null
  let clock = null;
  let written = null;  // the text this follower last wrote
  let described = '';
  let timer = 0;

  // The sentence that ends a message when following ends or falters.
  const held = () => (written === null ? '' : ` The tempo stays at ${written}.`);

  const say = (text) => {
    if (line.textContent !== text) line.textContent = text;
  };

  const describe = () => {
    if (!input) return;
    const state = clock.state(performance.now());
    if (`${state} ${written}` === described) return;
    described = `${state} ${written}`;
    const name = quoted(input);
    switch (state) {
      case 'following':
        say(`Following the MIDI clock from ${name}.`);
        break;
      case 'stopped':
        say(`The clock from ${name} stopped.${held()}`);
        break;
      case 'silent':
        say(`No clock is arriving from ${name}.${held()}`);
        break;
      case 'outOfRange':
        say(`The clock from ${name} gives no usable tempo.${held()}`);
        break;
      default:
        say(`Waiting for a MIDI clock from ${name}.`);
    }
  };

  const onMessage = (event) => {
    const status = event.data?.[0];
    if (status === kClock) {
      clock.tick(event.timeStamp);
      const text = clock.bpmText();
      if (text !== null && text !== written) {
        written = text;
        write(text);
      }
    } else if (status === kStart) {
      clock.start();
    } else if (status === kContinue) {
      clock.continue();
    } else if (status === kStop) {
      clock.stop();
    } else {
      return;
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
        say(`${name} was disconnected.${held()}`);
      }
    };
    list();
    return true;
  };

  button.addEventListener('click', async () => {
    if (input) {
        stop();
      say(`Not following.${held()}`);
      return;
    }
    if (!access && !(await requestAccess())) return;
    const first = chosen();
    if (!first) {
      say('No MIDI input is connected. Connect one and try again.');
      return;
    }
    follow(first);
  });

  select.addEventListener('change', () => {
    const next = chosen();
    if (input && next && next !== input) follow(next);
  });
}
