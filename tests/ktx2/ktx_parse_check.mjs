// Reads KTX2 files with ktx-parse (the reader of the glTF tool chains) and
// prints what it found as one JSON object per file; or writes a small
// R8G8B8A8 (or B8G8R8A8) file with ktx-parse's writer; or writes a file read with
// ktx-parse anew as ktx-parse's own, with or without our texconv.format key.
//   node ktx_parse_check.mjs <node_modules folder> read <file>...
//   node ktx_parse_check.mjs <node_modules folder> write <file> [rgba|bgra]
//   node ktx_parse_check.mjs <node_modules folder> rewrite <in> <out> {keep|drop}
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, mode, ...files] = process.argv.slice(2);
const require = createRequire(join(modules, 'anchor.js'));
const ktx = await import(pathToFileURL(require.resolve('ktx-parse')).href);

const hex = (bytes) => Buffer.from(bytes).toString('hex');

function describe(container) {
    const dfd = container.dataFormatDescriptor[0];
    const keyValue = {};
    for (const [key, value] of Object.entries(container.keyValue)) {
        keyValue[key] = typeof value === 'string' ? value : hex(value);
    }
    return {
        vkFormat: container.vkFormat,
        typeSize: container.typeSize,
        pixelWidth: container.pixelWidth,
        pixelHeight: container.pixelHeight,
        pixelDepth: container.pixelDepth,
        layerCount: container.layerCount,
        faceCount: container.faceCount,
        supercompressionScheme: container.supercompressionScheme,
        colorModel: dfd.colorModel,
        colorPrimaries: dfd.colorPrimaries,
        transferFunction: dfd.transferFunction,
        flags: dfd.flags,
        texelBlockDimension: dfd.texelBlockDimension,
        bytesPlane0: dfd.bytesPlane[0],
        samples: dfd.samples.map((s) => [s.bitOffset, s.bitLength, s.channelType, s.sampleLower, s.sampleUpper]),
        keyValue,
        levels: container.levels.map((l) => ({ data: hex(l.levelData), uncompressed: l.uncompressedByteLength })),
    };
}

if (mode === 'read') {
    for (const file of files) console.log(JSON.stringify(describe(ktx.read(new Uint8Array(readFileSync(file))))));
} else if (mode === 'write') {
    const container = ktx.createDefaultContainer();
    const blueFirst = files[1] === 'bgra';
    container.vkFormat = blueFirst ? ktx.VK_FORMAT_B8G8R8A8_UNORM : ktx.VK_FORMAT_R8G8B8A8_UNORM;
    container.typeSize = 1;
    container.pixelWidth = 2;
    container.pixelHeight = 2;
    container.levelCount = 2;
    const dfd = container.dataFormatDescriptor[0];
    dfd.colorModel = ktx.KHR_DF_MODEL_RGBSDA;
    dfd.colorPrimaries = ktx.KHR_DF_PRIMARIES_BT709;
    dfd.transferFunction = ktx.KHR_DF_TRANSFER_LINEAR;
    dfd.texelBlockDimension = [0, 0, 0, 0];
    dfd.bytesPlane = [4, 0, 0, 0, 0, 0, 0, 0];
    dfd.samples = (blueFirst ? [2, 1, 0, 15] : [0, 1, 2, 15]).map((channelType, i) => ({
        bitOffset: 8 * i, bitLength: 7, channelType, samplePosition: [0, 0, 0, 0], sampleLower: 0, sampleUpper: 255,
    }));
    const level0 = Uint8Array.from({ length: 16 }, (_, i) => i * 16 + 1);
    const level1 = Uint8Array.from([10, 20, 30, 40]);
    container.levels = [
        { levelData: level0, uncompressedByteLength: 16 },
        { levelData: level1, uncompressedByteLength: 4 },
    ];
    container.keyValue.KTXwriter = 'ktx-parse';
    writeFileSync(files[0], ktx.write(container));
} else if (mode === 'rewrite') {
    const [input, output, key] = files;
    const container = ktx.read(new Uint8Array(readFileSync(input)));
    if (key === 'drop') delete container.keyValue['texconv.format'];
    writeFileSync(output, ktx.write(container));
}
