// A sample rate as people write it: "44100", "44.1k", "44,1" (a comma is a
// point), "44.1 kHz", "48k", "48000 Hz". A number below 1,000 without a unit
// means kilohertz, since no one samples at 44.1 Hz; with "Hz" it is taken at
// its word and refused. The rate in hertz is written as a decimal text for
// the core (moving the point, never multiplying a binary fraction), so
// "44.1k" is exactly 44100.
//
//   readRate('44,1k', core) -> { hz: '44100' }
//   readRate('0.5 Hz', core) -> { refusal: 'below' }
//   readRate('44 100', core) -> { refusal: 'notARate' }
const kUnit = /^(.*?)\s*(khz|hz|k)$/i;
const kLeast = 1000;

// The decimal text t times 1000, as a decimal text.
function thousandTimes(t) {
  const exponent = t.search(/e/i);
  if (exponent >= 0) return `${t.slice(0, exponent)}e${Number(t.slice(exponent + 1)) + 3}`;
  const sign = t[0] === '+' || t[0] === '-' ? t[0] : '';
  const digits = sign ? t.slice(1) : t;
  const [whole, fraction = ''] = digits.split('.');
  const shifted = `${whole}${fraction.slice(0, 3).padEnd(3, '0')}`.replace(/^0+(?=\d)/, '');
  const rest = fraction.slice(3);
  return `${sign}${shifted}${rest ? `.${rest}` : ''}`;
}

export function readRate(text, core) {
  const trimmed = String(text).trim().replaceAll(',', '.');
  const unit = kUnit.exec(trimmed);
  const number = unit ? unit[1] : trimmed;
  const named = unit ? unit[2].toLowerCase() : '';
  const isRate = (t) => t !== '' && core.isCompleteNumber(t) && core.readNumber(t) > 0;
  if (!isRate(number)) return { refusal: 'notARate' };
  const kilo = named === 'k' || named === 'khz' || (named === '' && core.readNumber(number) < kLeast);
  const hz = kilo ? thousandTimes(number) : number;
  if (!isRate(hz)) return { refusal: 'notARate' };
  if (core.readNumber(hz) < kLeast) return { refusal: 'below' };
  return { hz };
}
